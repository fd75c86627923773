import math

import pytest

from quorvindel import QuatTrack, Vec3Track


def track(*keys, looping=False):
    t = Vec3Track(looping)
    for time, value, ease in keys:
        t.add_keyframe(time, value, ease)
    return t


@pytest.mark.parametrize(
    "ease, u, expected",
    [
        ("Linear", 0.25, 0.25),
        ("EaseIn", 0.5, 0.125),
        ("EaseIn", 0.3, 0.3 * (0.3 * 0.3)),
        ("EaseOut", 0.5, 0.875),
        ("EaseOut", 0.3, 1.0 - ((0.7 * 0.7) * 0.7)),
        ("EaseInOut", 0.25, 0.0625),
        ("EaseInOut", 0.5, 0.5),
        ("EaseInOut", 0.75, 0.9375),
        ("EaseInOut", 0.3, 0.3 * ((4 * 0.3) * 0.3)),
        ("EaseInOut", 0.8, (0.4 * 0.4 * 0.4) * -0.5 + 1.0),
        ("Step", 0.0, 0.0),
        ("Step", 0.999, 0.0),
    ],
)
def test_easing_curves(ease, u, expected):
    t = track((0.0, [0.0, 0.0, 0.0], ease), (1.0, [1.0, 10.0, -2.0], "Linear"))
    x, y, z = t.sample(u)
    assert x == expected
    assert y == 0.0 + 10.0 * expected
    assert z == 0.0 + -2.0 * expected


@pytest.mark.parametrize(
    "first, second, expected",
    [("EaseIn", "Linear", 0.125), ("Linear", "EaseIn", 0.5)],
    ids=["start-key-ease-shapes", "end-key-ease-ignored"],
)
def test_segment_uses_the_ease_of_its_start_key(first, second, expected):
    t = track((0.0, [0.0, 0.0, 0.0], first), (2.0, [1.0, 1.0, 1.0], second))
    assert t.sample(1.0) == [expected] * 3


def test_empty_and_single_key():
    v, q = Vec3Track(False), QuatTrack(True)
    for t in (-1.0, 0.0, 3.5, math.inf, math.nan):
        assert v.sample(t) == [0.0, 0.0, 0.0]
        assert q.sample(t) == [0.0, 0.0, 0.0, 1.0]
    assert v.duration() == 0.0 and q.duration() == 0.0
    assert v.is_empty() and v.len() == 0
    v.add_keyframe(4.0, [1, 2, 3], "EaseIn")
    q.add_keyframe(4.0, [0, 0, 2, 2], "Step")
    assert not v.is_empty() and v.len() == 1
    assert v.duration() == 4.0 and q.duration() == 4.0
    for t in (-10.0, 4.0, 100.0):
        assert v.sample(t) == [1.0, 2.0, 3.0]
        assert q.sample(t) == [0.0, 0.0, 2.0, 2.0]  # stored, not normalised


@pytest.mark.parametrize(
    "looping, t, expected",
    [
        (False, 1.0, 5.0),
        (False, -5.0, 0.0),
        (False, 7.0, 10.0),
        (True, 3.0, 5.0),
        (True, 2.0, 0.0),
        (True, 4.0, 0.0),
        (True, -0.5, 7.5),
        (True, 0.5, 2.5),
        (True, math.inf, 0.0),
    ],
)
def test_clamping_and_looping(looping, t, expected):
    tr = track((0.0, [0.0, 0.0, 0.0], "Linear"), (2.0, [10.0, 10.0, 10.0], "Linear"), looping=looping)
    assert tr.sample(t) == [expected] * 3


def test_track_ending_at_or_before_zero_never_wraps():
    tr = track((-2.0, [0.0, 0.0, 0.0], "Linear"), (0.0, [4.0, 4.0, 4.0], "Linear"), looping=True)
    assert tr.sample(-1.0) == [2.0] * 3
    assert tr.sample(5.0) == [4.0] * 3


def test_step_holds_until_the_next_key():
    tr = track((0.0, [0, 0, 0], "Step"), (1.0, [1, 1, 1], "Step"), (2.0, [2, 2, 2], "Step"))
    assert tr.sample(0.999) == [0.0] * 3
    assert tr.sample(1.0) == [1.0] * 3
    assert tr.sample(1.5) == [1.0] * 3


def test_equal_times_later_key_starts_the_segment():
    tr = track(
        (0.0, [0, 0, 0], "Linear"), (1.0, [1, 1, 1], "Linear"), (1.0, [5, 5, 5], "Linear"), (2.0, [7, 7, 7], "Linear")
    )
    assert tr.sample(1.0) == [5.0] * 3
    assert tr.sample(1.5) == [6.0] * 3
    assert tr.sample(0.5) == [0.5] * 3


def test_unsorted_keys_follow_list_order():
    tr = track((0.0, [0, 0, 0], "Linear"), (5.0, [10, 10, 10], "Linear"), (2.0, [-4, -4, -4], "Linear"))
    assert tr.duration() == 2.0
    assert tr.sample(3.0) == [-4.0] * 3
    assert tr.sample(1.0) == pytest.approx([2.0] * 3)  # u = 0.2 between the first two keys
    assert tr.len() == 3


def quat_track(a, b, ease="Linear"):
    q = QuatTrack(False)
    q.add_keyframe(0.0, a, ease)
    q.add_keyframe(1.0, b, "Linear")
    return q


def test_quat_slerp_quarter_turn():
    s = math.sqrt(0.5)
    q = quat_track([0, 0, 0, 1], [0, 0, s, s])
    x, y, z, w = q.sample(0.5)
    assert (x, y) == (0.0, 0.0)
    assert z == pytest.approx(math.sin(math.pi / 8), abs=1e-15)
    assert w == pytest.approx(math.cos(math.pi / 8), abs=1e-15)
    # Eased: EaseIn at u = 0.5 turns an eighth of the way.
    z, w = quat_track([0, 0, 0, 1], [0, 0, s, s], "EaseIn").sample(0.5)[2:]
    assert math.atan2(z, w) * 2 == pytest.approx(math.pi / 2 * 0.125, abs=1e-14)


@pytest.mark.parametrize("t", [0.1, 0.25, 0.5, 0.9])
def test_quat_opposite_sign_keys_take_the_short_way(t):
    q = [0.2, -0.4, 0.1, 0.8]
    n = math.sqrt(sum(c * c for c in q))
    got = quat_track(q, [-c for c in q]).sample(t)
    assert got == pytest.approx([c / n for c in q], abs=1e-15)


def test_quat_nearly_equal_keys_blend_linearly_then_normalise():
    a, b = [0.0, 0.0, 0.0, 2.0], [0.0, 0.0, 0.02, 2.0]  # cos > 0.9995 (not unit)
    got = quat_track(a, b).sample(0.5)
    r = [0.0, 0.0, 0.01, 2.0]
    m = math.sqrt(r[2] ** 2 + r[3] ** 2)
    assert got == [0.0, 0.0, 0.01 / m, 2.0 / m]


def test_quat_degenerate_blend_gives_identity():
    assert quat_track([0, 0, 0, 0], [0, 0, 0, 0]).sample(0.5) == [0.0, 0.0, 0.0, 1.0]
    assert quat_track([math.nan, 0, 0, 1], [0, 0, 0, 1]).sample(0.5) == [0.0, 0.0, 0.0, 1.0]


@pytest.mark.parametrize("name", ["linear", " Linear", "Linear ", "LINEAR", "ease_in", ""])
def test_unknown_ease_name_appends_nothing(name):
    for tr, value in ((Vec3Track(False), [1, 2, 3]), (QuatTrack(False), [0, 0, 0, 1])):
        with pytest.raises(ValueError) as e:
            tr.add_keyframe(0.0, value, name)
        assert str(e.value) == f"Unknown ease kind: {name}. Use one of: Linear, EaseIn, EaseOut, EaseInOut, Step"
        assert tr.duration() == 0.0
        assert tr.sample(0.0) in ([0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 1.0])


def test_argument_conversion():
    v, q = Vec3Track(looping=True), QuatTrack(looping=False)
    with pytest.raises(ValueError, match=r"^expected a sequence of length 3 \(got 4\)$"):
        v.add_keyframe(0.0, [1, 2, 3, 4], "Linear")
    with pytest.raises(ValueError, match=r"^expected a sequence of length 4 \(got 3\)$"):
        q.add_keyframe(0.0, [1, 2, 3], "Linear")
    with pytest.raises(TypeError):
        v.add_keyframe("0", [1, 2, 3], "Linear")
    with pytest.raises(TypeError):
        v.add_keyframe(0.0, [1, 2, 3], 1)
    assert v.len() == 0
    v.add_keyframe(time=1, value=(1, 2, 3), ease="Step")
    q.add_keyframe(ease="EaseOut", value=(0, 0, 0, 1), time=0.5)
    assert v.sample(t=0.0) == [1.0, 2.0, 3.0]
    assert q.duration() == 0.5
    assert not hasattr(q, "len") and not hasattr(q, "is_empty")
