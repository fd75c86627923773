import pytest

from quorvindel import constraints as c

G = 9.81
H = 0.1 / 8


def test_defaults_and_copies():
    s = c.PyPbdSolver([0, 1, 2, 3, 4, 5, 6], [1.0])
    assert s.particle_count() == 2
    assert (s.gravity, s.substeps, s.prev_positions) == ([0.0, -9.81, 0.0], 8, [0, 1, 2, 3, 4, 5, 6])
    p = s.positions
    p[0] = 99.0
    assert s.positions[0] == 0.0
    with pytest.raises(AttributeError):
        s.prev_positions = []
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        s.gravity = [0, 0]
    with pytest.raises(OverflowError):
        s.substeps = -1


def test_free_fall():
    s = c.PyPbdSolver([0.0, 0.0, 0.0], [1.0])
    s.step(0.1)
    assert s.positions[1] == pytest.approx(-G * H * H * 36, rel=1e-12)
    assert s.prev_positions[1] == pytest.approx(-G * H * H * 28, rel=1e-12)
    assert s.positions[0] == 0.0 and s.positions[2] == 0.0


def test_substep_uses_dt_over_substeps():
    s = c.PyPbdSolver([0.0, 0.0, 0.0], [1.0])
    s.substep(0.1)
    assert s.positions[1] == pytest.approx(-G * H * H)


def test_fixed_particle_and_rigid_stretch():
    s = c.PyPbdSolver([0, 0, 0, 0, -1, 0], [0.0, 1.0])
    s.add_stretch(0, 1, 0.0)
    s.positions = [0, 0, 0, 0, -1.5, 0]
    s.gravity = [0, 0, 0]
    s.substeps = 1
    s.substep(0.1)
    # the hanging particle predicted 0.5 further down, then pulled back to length 1
    assert s.positions[:3] == [0.0, 0.0, 0.0]
    assert s.positions[4] == pytest.approx(-1.0)


def test_stretch_between_fixed_particles_is_skipped():
    s = c.PyPbdSolver([0, 0, 0, 1, 0, 0], [0.0, 0.0])
    s.add_stretch(0, 1, 0.0)
    s.positions = [0, 0, 0, 5, 0, 0]
    s.step(0.1)
    assert s.positions == [0, 0, 0, 5, 0, 0]


def test_stretch_between_coincident_particles_is_skipped():
    s = c.PyPbdSolver([1, 1, 1, 1, 1, 1], [1.0, 1.0])
    s.add_stretch(0, 1, 0.0)
    s.add_stretch(0, 0, 0.0)
    s.gravity = [0, 0, 0]
    s.step(0.1)
    assert s.positions == [1, 1, 1, 1, 1, 1]


def test_volume_records_change_nothing():
    s = c.PyPbdSolver([0, 0, 0, 1, 0, 0], [1.0, 1.0])
    s.gravity = [0, 0, 0]
    s.add_volume(0, 1, 7, 99, 0.0)  # indices are never read
    s.step(0.1)
    assert s.positions == [0, 0, 0, 1, 0, 0]


def test_trailing_coordinate_never_moves():
    s = c.PyPbdSolver([0, 0, 0, 0, 0, 0, 5.0], [1.0, 1.0])
    s.step(0.1)
    assert s.positions[6] == 5.0


def test_assigned_shift_becomes_velocity():
    s = c.PyPbdSolver([0, 0, 0, 2, 0, 0], [1.0, 1.0])
    s.gravity = [0, 0, 0]
    s.positions = [1, 1, 1, 3, 1, 1]
    s.step(0.1)
    assert s.positions == [9, 9, 9, 11, 9, 9]


def test_substeps_zero_step_is_a_no_op():
    s = c.PyPbdSolver([0, 0, 0], [1.0])
    s.substeps = 0
    s.step(0.1)
    assert s.positions == [0, 0, 0]


@pytest.mark.parametrize(
    "setup, call, name",
    [
        (lambda s: None, lambda s: s.add_stretch(0, 2, 0.0), "positions"),
        (lambda s: setattr(s, "inv_masses", [1.0]), lambda s: s.step(0.1), "inv_masses"),
        (lambda s: setattr(s, "positions", [0.0] * 9), lambda s: s.substep(0.1), "inv_masses"),
        (lambda s: (setattr(s, "inv_masses", [1.0] * 3), setattr(s, "positions", [0.0] * 9)),
         lambda s: s.step(0.1), "prev_positions"),
        (lambda s: (s.add_stretch(0, 1, 0.0), setattr(s, "positions", [0.0] * 3)),
         lambda s: s.step(0.1), "positions"),
        (lambda s: (s.add_stretch(0, 1, 0.0), setattr(s, "inv_masses", [1.0])),
         lambda s: s.step(0.1), "inv_masses"),
    ],
    ids=["add-stretch-index", "masses-short", "masses-after-growth", "prev-short", "record-index", "record-mass"],
)
def test_short_lists_raise_before_anything_moves(setup, call, name):
    s = c.PyPbdSolver([0, 0, 0, 1, 0, 0], [1.0, 1.0])
    setup(s)
    before = (s.positions, s.prev_positions)
    with pytest.raises(ValueError, match=rf"^{name} is too short"):
        call(s)
    assert (s.positions, s.prev_positions) == before


def test_pinned_particles_beyond_prev_positions_are_fine():
    s = c.PyPbdSolver([0, 0, 0], [1.0])
    s.positions = [0, 0, 0, 4, 4, 4]
    s.inv_masses = [1.0, 0.0]
    s.step(0.1)
    assert s.positions[3:] == [4, 4, 4]


def test_index_arguments():
    s = c.PyPbdSolver([0, 0, 0], [1.0])
    with pytest.raises(OverflowError):
        s.add_stretch(-1, 0, 0.0)
    with pytest.raises(ValueError, match="^positions is too short"):
        s.add_stretch(2**64 - 1, 0, 0.0)
