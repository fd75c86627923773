import math

import pytest

from quorvindel import constraints as c

S = c.IslandSleepState


def test_new_island():
    i = c.PyIsland(7)
    assert (i.id, i.bodies, i.constraints, i.sleep_state, i.quiet_frames, i.sleep_threshold, i.sleep_frames) == (
        7, [], [], S.Awake, 0, 0.05, 60)
    assert i.sleep_state is S.Awake and i.is_active()
    for name in ("id", "quiet_frames", "sleep_frames"):
        with pytest.raises(AttributeError):
            setattr(i, name, 1)


def test_falls_asleep_on_the_sixtieth_quiet_frame():
    i = c.PyIsland(0)
    i.update_sleep(0.0)
    assert (i.sleep_state, i.quiet_frames) == (S.Drowsy, 1)
    for _ in range(58):
        i.update_sleep(0.0)
    assert (i.sleep_state, i.quiet_frames) == (S.Drowsy, 59) and i.is_active()
    i.update_sleep(0.0)
    assert (i.sleep_state, i.quiet_frames) == (S.Sleeping, 60) and not i.is_active()
    for _ in range(5):
        i.update_sleep(0.0)
    assert (i.sleep_state, i.quiet_frames) == (S.Sleeping, 60)


def asleep():
    i = c.PyIsland(0)
    for _ in range(60):
        i.update_sleep(0.0)
    return i


@pytest.mark.parametrize(
    "speed, state, quiet",
    [(0.1, S.Sleeping, 60), (0.07, S.Sleeping, 60), (math.nan, S.Sleeping, 60), (0.11, S.Awake, 0)],
)
def test_waking_needs_twice_the_threshold(speed, state, quiet):
    i = asleep()
    i.update_sleep(speed)
    assert (i.sleep_state, i.quiet_frames) == (state, quiet)


@pytest.mark.parametrize("speed", [0.05, 1.0, math.nan])
def test_threshold_or_nan_resets_a_drowsy_island(speed):
    i = c.PyIsland(0)
    i.update_sleep(0.0)
    i.update_sleep(0.0)
    i.update_sleep(speed)
    assert (i.sleep_state, i.quiet_frames) == (S.Awake, 0)


def test_ids_are_unique_on_add_but_not_on_assignment():
    i = c.PyIsland(0)
    i.add_body(3)
    i.add_body(3)
    i.add_constraint(4294967295)
    assert i.bodies == [3] and i.constraints == [4294967295]
    i.bodies = [3, 3]
    assert i.bodies == [3, 3]
    got = i.bodies
    got.append(9)
    assert i.bodies == [3, 3]
    with pytest.raises(OverflowError):
        i.add_body(-1)
    with pytest.raises(OverflowError):
        i.constraints = [1, 2**32]
    assert i.constraints == [4294967295]


def test_merge():
    a, b = c.PyIsland(1), c.PyIsland(2)
    a.bodies = [1, 2]
    a.constraints = [10]
    b.bodies = [2, 5, 5, 1, 6]
    b.constraints = [11, 10]
    b.update_sleep(0.0)  # drowsy: does not wake a
    a.sleep_state = S.Sleeping
    a.merge(b)
    assert a.bodies == [1, 2, 5, 6] and a.constraints == [10, 11]
    assert a.sleep_state == S.Sleeping and b.bodies == [2, 5, 5, 1, 6] and a.id == 1


def test_merging_an_awake_island_wakes_but_keeps_quiet_frames():
    i = asleep()
    i.merge(c.PyIsland(9))
    assert (i.sleep_state, i.quiet_frames) == (S.Awake, 60)
    i.update_sleep(0.0)
    assert i.sleep_state == S.Sleeping


def test_merge_with_itself():
    i = c.PyIsland(0)
    i.add_body(1)
    with pytest.raises(RuntimeError, match="^Already mutably borrowed$"):
        i.merge(i)
    assert i.bodies == [1]


def test_sleep_state_setter():
    i = c.PyIsland(0)
    i.update_sleep(0.0)
    i.sleep_state = S.Sleeping
    assert not i.is_active() and i.quiet_frames == 1
    with pytest.raises(TypeError):
        i.sleep_state = 1
