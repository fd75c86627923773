"""The lbm module functions zou_he_velocity_inlet, zou_he_pressure_outlet and
apply_moving_wall_3d, and the order of the lbm submodule."""

import math

import pytest

import quorvindel

lbm = quorvindel.lbm
WALL = lbm.LbmBoundary.NoSlipWall


def sim2d(width, height, init_u=(0.0, 0.0)):
    cfg = lbm.PyLbmConfig(width, height, 0.05)
    cfg.init_velocity = list(init_u)
    return lbm.PyLbmSimulation(cfg)


def sim3d(nx=4, ny=3, nz=5):
    return lbm.PyLbm3dSimulation(lbm.PyLbm3dConfig(nx, ny, nz, 0.05))


def test_velocity_inlet_sets_inner_rows_of_the_first_column():
    sim = sim2d(10, 10)
    before = [[sim.density_at(x, y) for x in range(10)] for y in range(10)]
    before_u = [[sim.velocity_at(x, y) for x in range(10)] for y in range(10)]
    assert lbm.zou_he_velocity_inlet(sim, 0.1) is None
    for y in range(10):
        for x in range(10):
            if x == 0 and 1 <= y <= 8:
                assert sim.density_at(x, y) == pytest.approx(1 / 0.9, rel=1e-14)
                assert sim.velocity_at(x, y) == pytest.approx([0.1, 0.0], abs=1e-15)
            else:
                assert sim.density_at(x, y) == before[y][x]
                assert sim.velocity_at(x, y) == before_u[y][x]
    assert sim.step_count == 0


def test_velocity_inlet_density_formula_on_a_moving_state():
    # rho = (2 (f3 + f6 + f7) + (f0 + f2 + f4)) / (1 - ux_in): for the
    # equilibrium of (u, 0) at density 1 that is (1 - u) / (1 - ux_in).
    sim = sim2d(5, 4, init_u=(0.04, 0.0))
    lbm.zou_he_velocity_inlet(sim, ux_in=0.2)
    assert sim.density_at(0, 1) == pytest.approx(0.96 / 0.8, rel=1e-14)
    assert sim.velocity_at(0, 2) == pytest.approx([0.2, 0.0], abs=1e-15)


def test_velocity_inlet_of_one_divides_by_zero():
    sim = sim2d(4, 3)
    lbm.zou_he_velocity_inlet(sim, 1.0)
    # An infinite density times equilibrium factors of both signs.
    assert math.isnan(sim.density_at(0, 1))
    assert sim.density_at(0, 0) == pytest.approx(1.0)


def test_pressure_outlet_copies_the_previous_column():
    sim = sim2d(6, 5)
    assert lbm.zou_he_pressure_outlet(sim) is None  # neighbouring cells are equal: no change
    assert sim.get_density_field() == sim2d(6, 5).get_density_field()
    lbm.zou_he_velocity_inlet(sim, 0.1)
    sim.step()
    before = sim.get_density_field()
    lbm.zou_he_pressure_outlet(sim)
    for y in range(5):
        want = sim.density_at(4, y) if 1 <= y <= 3 else before[y * 6 + 5]
        assert sim.density_at(5, y) == want
        if 1 <= y <= 3:
            assert sim.velocity_at(5, y) == sim.velocity_at(4, y)


@pytest.mark.parametrize(
    "width, height, inlet",
    [(10, 1, True), (10, 2, True), (0, 5, True), (5, 0, True), (1, 5, False)],
    ids=["one-row", "two-rows", "no-columns", "no-rows", "one-column-outlet"],
)
def test_inlet_and_outlet_do_nothing_on_grids_too_small(width, height, inlet):
    sim = sim2d(width, height)
    if inlet:
        lbm.zou_he_velocity_inlet(sim, 0.1)
    lbm.zou_he_pressure_outlet(sim)
    assert sim.get_density_field() == sim2d(width, height).get_density_field()


def test_moving_wall_sets_the_layer_to_the_wall_equilibrium():
    sim = sim3d()
    assert lbm.apply_moving_wall_3d(sim, 4, [0.1, 0.0, 0.05]) is None
    for y in range(3):
        for x in range(4):
            assert sim.velocity_at(x, y, 4) == pytest.approx([0.1, 0.0, 0.05], abs=1e-15)
            assert sim.density_at(x, y, 4) == pytest.approx(1.0, abs=1e-14)
            assert sim.velocity_at(x, y, 3) == [0.0, 0.0, 0.0]
    assert sim.step_count == 0


def test_moving_wall_keeps_each_cells_density_with_a_floor():
    cfg = lbm.PyLbm3dConfig(3, 2, 2, 0.05)
    cfg.init_density = 0.001
    sim = lbm.PyLbm3dSimulation(cfg)
    lbm.apply_moving_wall_3d(sim=sim, z_layer=0, vel=[0.0, 0.1, 0.0])
    assert sim.density_at(1, 1, 0) == pytest.approx(0.01, rel=1e-14)
    assert sim.density_at(1, 1, 1) == pytest.approx(0.001, rel=1e-14)


@pytest.mark.parametrize("vel", [[0.3, 0.2], [], (0.3,)], ids=["two-items", "empty", "one-item"])
def test_moving_wall_with_fewer_than_three_items_is_a_wall_at_rest(vel):
    sim = sim3d()
    lbm.apply_moving_wall_3d(sim, 1, [0.1, 0.1, 0.1])
    rho = sim.density_at(2, 1, 1)
    lbm.apply_moving_wall_3d(sim, 1, vel)
    assert sim.velocity_at(2, 1, 1) == pytest.approx([0.0, 0.0, 0.0], abs=1e-16)
    assert sim.density_at(2, 1, 1) == pytest.approx(rho, rel=1e-14)


def test_moving_wall_extra_items_are_ignored_and_layers_past_the_grid_do_nothing():
    a, b = sim3d(), sim3d()
    lbm.apply_moving_wall_3d(a, 2, [0.01, 0.02, 0.03, 99.0])
    lbm.apply_moving_wall_3d(b, 2, (0.01, 0.02, 0.03))
    assert a.density_field() == b.density_field()
    lbm.apply_moving_wall_3d(a, 5, [0.1, 0.1, 0.1])
    lbm.apply_moving_wall_3d(a, 2**64 - 1, [0.1, 0.1, 0.1])
    assert a.density_field() == b.density_field()


def test_moving_wall_on_wall_cells():
    sim = sim3d()
    for x in range(4):
        for y in range(3):
            sim.set_boundary(x, y, 0, WALL)
    lbm.apply_moving_wall_3d(sim, 0, [0.1, 0.0, 0.0])
    assert sim.velocity_at(1, 1, 0) == [0.0, 0.0, 0.0]  # walls report no velocity
    assert sim.density_at(1, 1, 0) == pytest.approx(1.0, abs=1e-14)
    sim.step()  # the wall's equilibrium streams into the fluid above it
    assert sim.velocity_at(1, 1, 1)[0] > 0.0


def test_argument_errors_leave_the_simulation_unchanged():
    s2, s3 = sim2d(5, 5), sim3d()
    d2, d3 = s2.get_density_field(), s3.density_field()
    with pytest.raises(TypeError):
        lbm.zou_he_velocity_inlet(s3, 0.1)
    with pytest.raises(TypeError):
        lbm.zou_he_pressure_outlet(None)
    with pytest.raises(TypeError):
        lbm.apply_moving_wall_3d(s2, 0, [0.1, 0.0, 0.0])
    with pytest.raises(OverflowError):
        lbm.apply_moving_wall_3d(s3, -1, [0.1, 0.0, 0.0])
    with pytest.raises(TypeError):
        lbm.apply_moving_wall_3d(s3, 0, "abc")
    with pytest.raises(TypeError):
        lbm.apply_moving_wall_3d(s3, 0, [0.1, "x", 0.0])
    assert s2.get_density_field() == d2 and s3.density_field() == d3
