import pytest

import quorvindel

rigid = quorvindel.rigid


def test_wake_event_fields():
    e = rigid.PyWakeEvent(3, 1.23456, rigid.WakeReason.UserRequest)
    assert (e.handle, e.time, e.reason) == (3, 1.23456, rigid.WakeReason.UserRequest)
    assert e.reason is rigid.WakeReason.UserRequest
    with pytest.raises(OverflowError):
        rigid.PyWakeEvent(-1, 0.0, rigid.WakeReason.UserRequest)


def test_sleep_manager_settings_and_empty_queue():
    m = rigid.PySleepManager()
    assert (m.linear_threshold, m.angular_threshold, m.time_before_sleep, m.enabled) == (0.01, 0.01, 0.5, True)
    assert (m.drain_events(), m.pending_event_count()) == ([], 0)
    m.linear_threshold = 1.0
    m.enabled = False
    m.time_before_sleep = -2.0
    assert repr(m) == "PySleepManager(lin_thresh=1, ang_thresh=0.01, enabled=false)"
    m = rigid.PySleepManager(0.5, angular_threshold=0.25, time_before_sleep=3.0)
    assert (m.linear_threshold, m.angular_threshold, m.time_before_sleep) == (0.5, 0.25, 3.0)


@pytest.mark.parametrize(
    "island, handles, bodies",
    [(7, [1, 2, 2], 3), (0, [], 0), (2**32 - 1, (4294967295,), 1)],
)
def test_compute_island_stats(island, handles, bodies):
    s = rigid.compute_island_stats(island, handles)
    assert (s.island_id, s.body_count, s.joint_count) == (island, bodies, 0)
    assert (s.all_sleeping, s.total_kinetic_energy, s.max_linear_speed) == (False, 0.0, 0.0)
    assert repr(s) == f"PyIslandStats(id={island}, bodies={bodies}, joints=0, sleeping=false)"


@pytest.mark.parametrize(
    "args, exc",
    [((7, "abc"), TypeError), ((7, [1, -2]), OverflowError), ((7, [2**32]), OverflowError),
     ((-1, []), OverflowError), ((7, [1.5]), TypeError)],
)
def test_compute_island_stats_argument_errors(args, exc):
    with pytest.raises(exc):
        rigid.compute_island_stats(*args)


def test_island_stats_constructor():
    s = rigid.PyIslandStats(1, 2**40, 5)
    assert (s.island_id, s.body_count, s.joint_count) == (1, 2**40, 5)
    with pytest.raises(OverflowError):
        rigid.PyIslandStats(1, -2, 0)


def test_body_filter_fields():
    f = rigid.PyBodyFilter()
    assert (f.min_mass, f.max_mass, f.include_static, f.include_kinematic, f.include_sleeping, f.tag_contains) == (
        0.0, float("inf"), True, True, True, None)
    d = rigid.PyBodyFilter.dynamic_only()
    assert (d.include_static, d.include_kinematic, d.include_sleeping, d.tag_contains) == (False, False, True, None)
    f.min_mass, f.max_mass = 5.0, -1.0  # stored unchecked
    f.tag_contains = "crate"
    assert (f.min_mass, f.max_mass, f.tag_contains) == (5.0, -1.0, "crate")
    assert repr(f) == "PyBodyFilter(mass=[5, -1], static=true, kinematic=true)"
    f.tag_contains = None
    assert f.tag_contains is None
    with pytest.raises(TypeError):
        f.include_static = 1


def test_batch_force_fields():
    b = rigid.PyBatchForce(3, [1, 2, 3])
    assert (b.handle, b.force, b.point, b.is_impulse) == (3, [1.0, 2.0, 3.0], None, False)
    b.point = [0, 0, 1]
    assert b.point == [0.0, 0.0, 1.0]
    b.point = None
    assert b.point is None
    with pytest.raises(ValueError):
        b.point = [0, 0]
    with pytest.raises(ValueError):
        rigid.PyBatchForce(3, [1, 2, 3], [1, 2])
    with pytest.raises(OverflowError):
        b.handle = -1
    with pytest.raises(TypeError):
        rigid.PyBatchForce(3, [1, 2, 3], None, 1)
    b.handle = 2**32 - 1
    b.force = [float("nan"), 0, 0]
    assert b.handle == 2**32 - 1
    assert repr(b) == "PyBatchForce(handle=4294967295, force=[NaN, 0.0, 0.0], impulse=false)"
