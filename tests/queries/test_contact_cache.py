import math

import pytest

from quorvindel import ContactCache

POINT = ((0.0, 0.0, 0.0), (0.0, 0.1, 0.0), (0.0, 1.0, 0.0), 0.1)


def test_new_cache_is_empty():
    c = ContactCache(2)
    assert (c.entry_count(), c.is_empty(), c.highest_impact_pair()) == (0, True, None)
    assert c.pairs_above_impulse_threshold_json(0.0) == "[]"


def test_pair_key_is_unordered_and_refresh_keeps_one_entry():
    c = ContactCache(2)
    c.update_pair(5, 3, [POINT])
    c.update_pair(3, 5, [POINT, POINT])
    assert (c.entry_count(), c.is_empty()) == (1, False)
    assert c.highest_impact_pair() == (3, 5, 0.0)


@pytest.mark.parametrize(
    "threshold, text",
    [(-1.0, "[[1,2,0],[3,4,0]]"), (0.0, "[]"), (-0.0, "[]"), (float("nan"), "[]"), (float("-inf"), "[[1,2,0],[3,4,0]]")],
)
def test_threshold_json_selects_strictly_above(threshold, text):
    c = ContactCache(2)
    c.update_pair(1, 2, [POINT])
    c.update_pair(4, 3, [POINT])
    assert c.pairs_above_impulse_threshold_json(threshold) == text


def test_highest_impact_tie_goes_to_later_entry():
    c = ContactCache(2)
    c.update_pair(1, 2, [POINT])
    c.update_pair(3, 4, [POINT])
    assert c.highest_impact_pair() == (3, 4, 0.0)
    # The empty manifold sums to -0.0, which ties with 0.0.
    c.update_pair(9, 8, [])
    a, b, impulse = c.highest_impact_pair()
    assert (a, b, impulse) == (8, 9, 0.0) and math.copysign(1.0, impulse) == -1.0
    assert c.pairs_above_impulse_threshold_json(-1.0) == "[[1,2,0],[3,4,0],[8,9,-0]]"


@pytest.mark.parametrize("max_ttl, survives", [(0, 0), (2, 2), (5, 5)])
def test_entries_age_per_step_and_are_evicted_above_ttl(max_ttl, survives):
    c = ContactCache(max_ttl)
    c.update_pair(1, 2, [POINT])
    for _ in range(survives):
        c.begin_step()
        assert c.evict_stale() == 0
    c.begin_step()
    assert c.evict_stale() == 1
    assert c.is_empty()


def test_refresh_resets_age_and_eviction_keeps_order():
    c = ContactCache(0)
    for pair in [(1, 2), (3, 4), (5, 6)]:
        c.update_pair(*pair, [POINT])
    c.begin_step()
    c.update_pair(6, 5, [POINT])
    c.update_pair(1, 2, [])
    assert c.evict_stale() == 1
    assert c.pairs_above_impulse_threshold_json(-1.0) == "[[1,2,-0],[5,6,0]]"
    # A pair added after the eviction goes to the end; refreshing keeps places.
    c.update_pair(4, 3, [POINT])
    c.update_pair(2, 1, [POINT])
    assert c.pairs_above_impulse_threshold_json(-1.0) == "[[1,2,0],[5,6,0],[3,4,0]]"


def test_remove_either_order_and_clear():
    c = ContactCache(2)
    for pair in [(1, 2), (3, 4), (5, 6)]:
        c.update_pair(*pair, [POINT])
    c.remove(4, 3)
    c.remove(7, 8)
    assert c.pairs_above_impulse_threshold_json(-1.0) == "[[1,2,0],[5,6,0]]"
    c.update_pair(5, 6, [])
    assert c.entry_count() == 2
    c.clear()
    assert (c.entry_count(), c.is_empty()) == (0, True)


@pytest.mark.parametrize(
    "points, error, message",
    [
        ([[(0, 0, 0), (0, 0, 0), (0, 1, 0), 0.1]], TypeError, "'list' object is not an instance of 'tuple'"),
        ([((0, 0, 0), (0, 0, 0), (0, 1, 0))], ValueError, "expected tuple of length 4, but got tuple of length 3"),
        ([((0, 0), (0, 0, 0), (0, 1, 0), 0.1)], ValueError, r"expected a sequence of length 3 \(got 2\)"),
        ([((0, 0, 0), (0, 0, 0), (0, 1, 0), "deep")], TypeError, None),
    ],
    ids=["list-point", "short-tuple", "short-vector", "text-depth"],
)
def test_update_pair_point_errors(points, error, message):
    c = ContactCache(2)
    with pytest.raises(error, match=message):
        c.update_pair(1, 2, points)
    assert c.is_empty()


def test_negative_ids_and_ttl_overflow():
    with pytest.raises(OverflowError):
        ContactCache(-1)
    c = ContactCache(2)
    with pytest.raises(OverflowError):
        c.update_pair(-1, 2, [])
    with pytest.raises(OverflowError):
        c.update_pair(1, 2**32, [])
    with pytest.raises(OverflowError):
        c.remove(1, -2)
