import math

import pytest

import quorvindel as q
from quorvindel import ForceFieldAabbRegion, ForceFieldSystem, SpringFollower, SpringFollower3


def test_empty_and_disabled():
    s = ForceFieldSystem()
    assert s.force_at([1, 2, 3], 0.0) == [0.0, 0.0, 0.0] and s.is_empty()
    f = s.add_uniform([1.0, 2.0, 3.0])
    assert s.force_at([0, 0, 0], 5.0) == [1.0, 2.0, 3.0]
    s.disable(f)
    assert s.force_at([0, 0, 0], 5.0) == [0.0, 0.0, 0.0] and s.active_count() == 0
    s.enable(f)
    s.remove(f)
    s.enable(f)
    assert s.len() == 1 and s.active_count() == 0 and s.force_at([0, 0, 0], 0.0) == [0.0, 0.0, 0.0]
    s.enable(99)
    with pytest.raises(OverflowError):
        s.remove(-1)


def test_radial_laws():
    s = ForceFieldSystem()
    s.add_radial_attract([0, 0, 0], 8.0, 2.0)
    assert s.force_at([2, 0, 0], 0.0) == [-2.0, 0.0, 0.0]
    assert s.force_at([0, 0, 0], 0.0) == [0.0, 0.0, 0.0]
    r = ForceFieldSystem()
    r.add_radial_repel([0, 0, 0], 3.0, 0.0)
    assert r.force_at([0, 0, 10], 0.0) == [0.0, 0.0, 3.0]


def test_vortex_and_wind():
    s = ForceFieldSystem()
    s.add_vortex([0, 0, 0], [0, 0, 0], 2.0, 5.0)  # zero axis acts as +y
    assert s.force_at([0, 3, 0], 0.0) == [0.0, 0.0, 0.0]
    fx, fy, fz = s.force_at([1, 0, 0], 0.0)
    assert (fx, fy) == (0.0, 5.0) and fz == pytest.approx(-2.0)
    w = ForceFieldSystem()
    w.add_wind([0, 0, 0], 4.0)
    assert w.force_at([9, 9, 9], 1.0) == [0.0, 4.0, 0.0]


def test_explosion_wave():
    s = ForceFieldSystem()
    s.add_explosion([0, 0, 0], 10.0, 2.0, 0.5, 1.0)
    assert s.force_at([1, 0, 0], 0.5) == [0.0, 0.0, 0.0]
    assert s.force_at([1, 0, 0], 1.0)[0] == pytest.approx(math.exp(-1.0 / 0.5) * 10.0)
    assert s.force_at([2, 0, 0], 2.0) == [10.0, 0.0, 0.0]  # on the front
    assert s.force_at([100, 0, 0], 1.0) == [0.0, 0.0, 0.0]


def test_turbulence_hash_and_period():
    s = ForceFieldSystem()
    s.add_turbulent([1.0, 0.0, 0.0], 2.0, 0.5)
    assert s.force_at([0.0011, 0.2, -0.3], 0.3) == s.force_at([0.0019, 0.2, -0.3], 0.3)
    assert s.force_at([0.5, 0.2, -0.3], 0.3) == pytest.approx(s.force_at([0.5, 0.2, -0.3], 2.3))
    assert s.force_at([float("nan"), 1e300, -1e300], 0.0)[0] == pytest.approx(1.0, abs=2.0)


def test_region_contains():
    r = ForceFieldAabbRegion([0, 0, 0], [1, 1, 1])
    assert r.contains([1, 1, 1]) and r.contains([0, 0.5, 0]) and not r.contains([float("nan"), 0, 0])
    assert not ForceFieldAabbRegion([1, 0, 0], [0, 1, 1]).contains([0.5, 0.5, 0.5])


def test_spring_follower():
    f = SpringFollower(0.0, 100.0)
    assert f.step(0.5) == 0.0
    f.set_target(1.0)
    assert f.step(0.01) == 0.01
    assert SpringFollower(3.0, -5.0).step(1.0) == 3.0
    d = SpringFollower.with_damping(0.0, 4.0, 0.5)
    d.set_target(1.0)
    assert max(d.step(0.05) for _ in range(200)) > 1.0  # under-damped overshoots
    c1, c2 = SpringFollower(0.0, 4.0), SpringFollower.with_damping(0.0, 4.0, 4.0)
    c1.set_target(1.0)
    c2.set_target(1.0)
    assert [c1.step(0.1) for _ in range(5)] == [c2.step(0.1) for _ in range(5)]
    v = SpringFollower3([0, 0, 0], 100.0)
    v.set_target([1.0, 2.0, 0.0])
    assert v.step(0.01) == [0.01, 0.02, 0.0]
    v.set_value([5.0, 5.0, 5.0])
    with pytest.raises(ValueError):
        v.set_target([1.0])


def test_interpolation_functions():
    assert q.lerp(1.0, 3.0, 2.0) == 5.0
    assert q.lerp3([0, 0, 0], [1, 2, 3], 0.5) == [0.5, 1.0, 1.5]
    assert q.remap(5.0, 0.0, 10.0, 100.0, 200.0) == 150.0
    assert q.remap(5.0, 1.0, 1.0, 7.0, 9.0) == 7.0
    assert math.isnan(q.remap(5.0, float("nan"), 1.0, 7.0, 9.0))
    assert q.exp_decay(10.0, 0.0, 3.0, 0.0) == 10.0
    assert q.exp_decay3([10.0, 0, 0], [0, 0, 0], 1.0, 1.0) == [10.0 * math.exp(-1.0), 0.0, 0.0]
    assert [q.smoothstep(0.0, 1.0, x) for x in (-1.0, 0.5, 2.0)] == [0.0, 0.5, 1.0]
    assert q.smoothstep(1.0, 0.0, 0.0) == 1.0
    assert math.isnan(q.smoothstep(1.0, 1.0, 1.0)) and q.smoothstep(1.0, 1.0, 2.0) == 1.0
