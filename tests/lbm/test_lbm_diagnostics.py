"""PyLbmSimulation diagnostics: cell queries, fields, vorticity, scalar measures, LbmStats."""

import math

import numpy as np
import pytest

import quorvindel

lbm = quorvindel.lbm
B = lbm.LbmBoundary


def sim_of(width, height, init_u=(0.0, 0.0), viscosity=0.02):
    cfg = lbm.PyLbmConfig(width, height, viscosity)
    cfg.init_velocity = list(init_u)
    return lbm.PyLbmSimulation(cfg)


@pytest.fixture
def stirred():
    """A small cavity after some steps: non-trivial velocity and vorticity."""
    sim = sim_of(12, 9)
    sim.add_enclosing_walls()
    sim.set_boundary(5, 4, B.Periodic)
    sim.set_lid_velocity([0.1, 0.0])
    sim.run(30)
    return sim


def test_new_cavity_measures():
    sim = lbm.PyLbmSimulation(lbm.PyLbmConfig.lid_driven_cavity())
    assert sim.mean_density() == pytest.approx(1.0, abs=1e-15)
    assert (sim.max_speed(), sim.enstrophy(), sim.reynolds_number(1.0)) == (0.0, 0.0, 0.0)
    assert (sim.fluid_cell_count(), sim.wall_cell_count()) == (4096, 0)
    sim.add_enclosing_walls()
    assert (sim.fluid_cell_count(), sim.wall_cell_count()) == (3844, 252)
    sim.set_boundary(10, 10, B.Periodic)
    assert (sim.fluid_cell_count(), sim.wall_cell_count()) == (3843, 252)
    stats = sim.collect_stats()
    assert (stats.step_count, stats.fluid_cell_count, stats.wall_cell_count) == (0, 3843, 252)


def test_cell_queries_and_out_of_grid():
    sim = sim_of(6, 4, init_u=(0.05, -0.02))
    sim.set_boundary(2, 1, B.NoSlipWall)
    assert sim.density_at(2, 1) == pytest.approx(1.0)
    assert sim.velocity_at(2, 1) == [0.0, 0.0]
    assert sim.velocity_at(3, 1) == pytest.approx([0.05, -0.02], rel=1e-12)
    for x, y in [(6, 0), (0, 4), (2**64 - 1, 0)]:
        assert sim.density_at(x, y) == 0.0
        assert sim.velocity_at(x, y) == [0.0, 0.0]
    with pytest.raises(OverflowError):
        sim.density_at(-1, 0)
    with pytest.raises(OverflowError):
        sim.velocity_at(0, -1)


def test_fields_agree_with_cell_queries(stirred):
    w, h = stirred.width, stirred.height
    rho = stirred.get_density_field()
    vel = stirred.get_velocity_field()
    speed = stirred.speed_field()
    assert len(rho) == len(speed) == w * h and len(vel) == 2 * w * h
    for y in range(h):
        for x in range(w):
            c = x + y * w
            assert rho[c] == stirred.density_at(x, y)
            assert vel[2 * c : 2 * c + 2] == stirred.velocity_at(x, y)
            assert speed[c] == math.sqrt(vel[2 * c] ** 2 + vel[2 * c + 1] ** 2)


def test_vorticity_enstrophy_and_measures(stirred, left_sum):
    w, h = stirred.width, stirred.height
    u = np.array(stirred.get_velocity_field()).reshape(h, w, 2)
    expected = np.zeros((h, w))
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            expected[y, x] = 0.5 * (u[y, x + 1, 1] - u[y, x - 1, 1]) - 0.5 * (u[y + 1, x, 0] - u[y - 1, x, 0])
    vort = stirred.vorticity_field()
    assert vort == expected.ravel().tolist()
    assert any(v != 0.0 for v in vort)
    ens = 0.0
    for v in vort:
        ens += 0.5 * v * v
    assert stirred.enstrophy() == ens

    walls = [stirred.get_boundary(x, y) == B.NoSlipWall for y in range(h) for x in range(w)]
    rho = stirred.get_density_field()
    live = [r for r, wall in zip(rho, walls) if not wall]
    assert stirred.mean_density() == left_sum(live) / len(live)
    speeds = [s for s, wall in zip(stirred.speed_field(), walls) if not wall]
    assert stirred.max_speed() == max(speeds) > 0.0

    nu = (1.0 / 1.2 - 0.5) / 3.0
    assert stirred.reynolds_number(1.2) == stirred.max_speed() * (h * 0.5) / nu
    stats = stirred.collect_stats()
    assert (stats.step_count, stats.mean_density, stats.max_speed, stats.enstrophy) == (
        30,
        stirred.mean_density(),
        stirred.max_speed(),
        stirred.enstrophy(),
    )
    assert (stats.fluid_cell_count, stats.wall_cell_count) == (stirred.fluid_cell_count(), 2 * 12 + 2 * 7)


@pytest.mark.parametrize("omega", [2.0, 2.5, 1e9, -1.0, 1.0 / 0.5000000000000001])
def test_reynolds_number_is_zero_without_positive_viscosity(stirred, omega):
    assert stirred.reynolds_number(omega) == 0.0


def test_uniform_flow_has_no_vorticity():
    sim = sim_of(7, 5, init_u=(0.1, 0.0))
    assert sim.vorticity_field() == [0.0] * 35
    assert sim.speed_field() == pytest.approx([0.1] * 35, rel=1e-12)
    assert sim.enstrophy() == 0.0


@pytest.mark.parametrize("size", [(2, 10), (10, 2), (1, 1)])
def test_thin_grids_have_zero_vorticity(size):
    sim = sim_of(*size, init_u=(0.02, 0.01))
    sim.set_lid_velocity([0.3, 0.0])
    sim.run(3)
    assert sim.vorticity_field() == [0.0] * (size[0] * size[1])


def test_nan_populations_propagate_but_max_speed_skips_them():
    sim = sim_of(5, 4, init_u=(0.05, 0.0))
    sim.reset_to_equilibrium(float("nan"), 0.0, 0.0)
    assert all(math.isnan(r) for r in sim.get_density_field())
    assert all(math.isnan(v) for v in sim.velocity_at(1, 1))
    assert sim.max_speed() == 0.0
    assert math.isnan(sim.mean_density())


def test_stats_are_a_snapshot(stirred):
    stats = stirred.collect_stats()
    stirred.run(2)
    assert stats.step_count == 30 and stirred.collect_stats().step_count == 32
    with pytest.raises(AttributeError):
        stats.step_count = 5
