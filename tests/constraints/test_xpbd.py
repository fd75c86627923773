import math

import pytest

from quorvindel import XpbdSolver


def test_new_solver():
    s = XpbdSolver()
    assert (s.particle_count(), s.constraint_count(), s.all_positions()) == (0, 0, [])
    assert s.particle_position(0) is None
    assert s.particle_velocity(0, 0.1) == [0.0, 0.0, 0.0]


def test_indices_count_up_independently():
    s = XpbdSolver()
    assert [s.add_particle([i, 0, 0], 1.0) for i in range(3)] == [0, 1, 2]
    assert s.add_distance_constraint(0, 1, 1.0, 0.0) == 0
    assert s.add_angle_constraint(0, 1, 2, 1.0, 0.0) == 1
    assert s.add_distance_constraint(5, 9, 1.0, 0.0) == 2  # unknown indices are accepted
    assert s.all_positions() == [0, 0, 0, 1, 0, 0, 2, 0, 0]


def test_free_fall():
    s = XpbdSolver()
    s.add_particle([0, 0, 0], 1.0)
    s.step(0.1)
    x, y, z = s.particle_position(0)
    assert y == pytest.approx(-0.053955, rel=1e-12) and x == 0.0 and z == 0.0
    assert s.particle_velocity(0, 0.01)[1] == pytest.approx(-0.981, rel=1e-12)
    assert s.particle_velocity(0, 0.1)[1] == pytest.approx(-0.0981, rel=1e-12)
    assert s.particle_velocity(0, 0.0) == [0.0, 0.0, 0.0]
    assert s.particle_velocity(1, 0.1) == [0.0, 0.0, 0.0]


def test_pinned_particles_stay():
    s = XpbdSolver()
    s.add_particle([1, 2, 3], 0.0)
    s.add_particle([4, 5, 6], 1.0)
    s.pin_particle(1)
    s.pin_particle(99)
    s.add_distance_constraint(0, 1, 0.5, 0.0)
    for _ in range(5):
        s.step(0.1)
    assert s.all_positions() == [1, 2, 3, 4, 5, 6]


@pytest.mark.parametrize("change", ["dt0", "dt-neg", "substeps0"])
def test_no_op_steps(change):
    s = XpbdSolver()
    s.add_particle([0, 0, 0], 1.0)
    dt = {"dt0": 0.0, "dt-neg": -0.1}.get(change, 0.1)
    if change == "substeps0":
        s.set_substeps(0)
    s.step(dt)
    assert s.all_positions() == [0, 0, 0]


@pytest.mark.parametrize(
    "compliance, expected",
    [(0.0, [0.5, 0, 0, 1.5, 0, 0]), (0.01, [1 / 3, 0, 0, 5 / 3, 0, 0])],
    ids=["rigid", "compliant"],  # compliant: alpha~ = 0.01 / 0.1^2 = 1, dlambda = -1/3
)
def test_distance_constraint_one_projection(compliance, expected):
    s = XpbdSolver()
    s.add_particle([0, 0, 0], 1.0)
    s.add_particle([2, 0, 0], 1.0)
    s.add_distance_constraint(0, 1, 1.0, compliance)
    s.set_gravity(0, 0, 0)
    s.set_substeps(1)
    s.step(0.1)
    assert s.all_positions() == pytest.approx(expected, rel=1e-15)


def test_unknown_indices_are_skipped():
    s = XpbdSolver()
    s.add_particle([0, 0, 0], 1.0)
    s.add_distance_constraint(0, 1, 5.0, 0.0)
    s.add_angle_constraint(0, 3, 4, 1.0, 0.0)
    s.set_gravity(0, 0, 0)
    s.step(0.1)
    assert s.all_positions() == [0, 0, 0]


def test_straight_angle_is_skipped():
    s = XpbdSolver()
    for x in (-1, 0, 1):
        s.add_particle([x, 0, 0], 1.0)
    s.add_angle_constraint(0, 1, 2, 0.5, 0.0)
    s.set_gravity(0, 0, 0)
    s.step(0.1)
    assert s.all_positions() == [-1, 0, 0, 0, 0, 0, 1, 0, 0]


def test_angle_constraint_closes_the_angle():
    s = XpbdSolver()
    s.add_particle([1, 0, 0], 1.0)
    s.add_particle([0, 0, 0], 0.0)  # apex pinned
    s.add_particle([0, 1, 0], 1.0)
    s.add_angle_constraint(0, 1, 2, math.pi / 4, 0.0)
    s.set_gravity(0, 0, 0)
    s.step(0.1)
    p = s.all_positions()
    angle = math.acos((p[0] * p[6] + p[1] * p[7]) / (math.hypot(p[0], p[1]) * math.hypot(p[6], p[7])))
    assert angle < math.pi / 2 - 0.5
    assert p[3:6] == [0, 0, 0]


def test_argument_errors():
    s = XpbdSolver()
    with pytest.raises(OverflowError):
        s.set_substeps(-1)
    with pytest.raises(OverflowError):
        s.pin_particle(-1)
    with pytest.raises(OverflowError):
        s.particle_position(-1)
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        s.add_particle([0, 0], 1.0)
    assert s.particle_count() == 0
