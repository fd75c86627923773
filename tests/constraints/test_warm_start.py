import pytest

from quorvindel import constraints as c


def keys(ws):
    return [e.key for e in ws.cache]


def test_new_cache():
    ws = c.PyWarmStart()
    assert ws.retrieve((1, 2)) is None
    assert ws.cache == []
    assert (ws.aging_factor, ws.quality_threshold, ws.max_age) == (0.85, 0.5, 3)
    with pytest.raises(AttributeError):
        ws.max_age = 5


def test_store_retrieve_and_overwrite():
    ws = c.PyWarmStart()
    ws.store((1, 2), 10.0, [1.0, -2.0])
    assert ws.retrieve((1, 2)) == (8.5, [0.85, -1.7])
    assert ws.retrieve((2, 1)) is None
    ws.store((3, 4), 1.0, (0.0, 1.0))
    ws.age_and_prune()
    ws.store((1, 2), 4.0, [0.0, 0.0])
    assert keys(ws) == [(1, 2), (3, 4)]
    e = ws.cache[0]
    assert (e.lambda_n, e.lambda_t, e.age) == (4.0, [0.0, 0.0], 0)
    assert ws.cache[1].age == 1


def test_aging_and_pruning():
    ws = c.PyWarmStart()
    ws.store((1, 2), 10.0, [1.0, -2.0])
    for _ in range(3):
        ws.age_and_prune()
    assert [e.age for e in ws.cache] == [3]
    assert ws.retrieve((1, 2)) == (8.5, [0.85, -1.7])  # scaled once whatever the age
    ws.store((5, 6), 1.0, [0.0, 0.0])
    ws.age_and_prune()
    assert keys(ws) == [(5, 6)]
    ws.store((5, 6), 1.0, [0.0, 0.0])  # a store restarts the count
    for _ in range(3):
        ws.age_and_prune()
    assert keys(ws) == [(5, 6)]


def test_aging_factor_and_clear():
    ws = c.PyWarmStart()
    ws.store((1, 2), 10.0, [1.0, -2.0])
    ws.aging_factor = 1.0
    assert ws.retrieve((1, 2)) == (10.0, [1.0, -2.0])
    ws.aging_factor = 0.0
    assert ws.retrieve((1, 2)) == (0.0, [0.0, -0.0])
    ws.clear()
    assert ws.cache == [] and ws.aging_factor == 0.0


def test_cache_returns_copies():
    ws = c.PyWarmStart()
    ws.store((1, 2), 10.0, [1.0, -2.0])
    entry = ws.cache[0]
    ws.store((1, 2), 3.0, [0.0, 0.0])
    assert entry.lambda_n == 10.0
    with pytest.raises(AttributeError):
        entry.age = 7


@pytest.mark.parametrize(
    "key, exc, message",
    [
        ([1, 2], TypeError, "'list' object is not an instance of 'tuple'"),
        ((1, 2, 3), ValueError, "expected tuple of length 2, but got tuple of length 3"),
        ((1, -2), OverflowError, None),
        ((2**32, 0), OverflowError, None),
    ],
    ids=["list", "triple", "negative", "too-large"],
)
def test_key_must_be_a_pair_tuple(key, exc, message):
    ws = c.PyWarmStart()
    with pytest.raises(exc, match=message):
        ws.store(key, 1.0, [0.0, 0.0])
    with pytest.raises(exc, match=message):
        ws.retrieve(key)
    assert ws.cache == []


def test_lambda_t_needs_two_numbers():
    ws = c.PyWarmStart()
    with pytest.raises(ValueError, match=r"expected a sequence of length 2 \(got 3\)"):
        ws.store((1, 2), 1.0, [0.0, 0.0, 0.0])
