"""The world submodule's fluid classes: PyLbmConfig, PyLbmGrid, PySphConfig and PySphSim."""

import math

import numpy as np
import pytest

import quorvindel

world = quorvindel.world

W = [0.4444444444444444, 0.1111111111111111, 0.1111111111111111, 0.1111111111111111, 0.1111111111111111]
W += [0.027777777777777776] * 4
EX = [0, 1, 0, -1, 0, 1, -1, -1, 1]
EY = [0, 0, 1, 0, -1, 1, 1, -1, -1]


def test_fluid_classes_are_not_the_submodule_classes():
    assert world.PyLbmConfig is not quorvindel.lbm.PyLbmConfig
    assert world.PySphConfig is not quorvindel.sph.PySphConfig


def test_lbm_config_floor_and_attributes():
    cfg = world.PyLbmConfig(10, 5, 0.0)
    assert (cfg.width, cfg.height, cfg.viscosity, cfg.body_force) == (10, 5, 1e-6, [0.0, 0.0])
    assert world.PyLbmConfig(1, 1, math.nan).viscosity == 1e-6
    cfg = world.PyLbmConfig(width=4, height=3, viscosity=0.1)
    assert cfg.omega() == 1.25
    cfg.viscosity = 0.0
    assert cfg.viscosity == 0.0 and cfg.omega() == 2.0
    cfg.body_force = (1e-3, -2e-3)
    assert cfg.body_force == [1e-3, -2e-3]
    cavity = world.PyLbmConfig.lid_driven_cavity()
    assert (cavity.width, cavity.height, cavity.viscosity, cavity.body_force) == (64, 64, 0.01, [0.0, 0.0])


def test_lbm_config_setter_errors():
    cfg = world.PyLbmConfig(4, 3, 0.1)
    with pytest.raises(ValueError, match=r"expected a sequence of length 2 \(got 3\)"):
        cfg.body_force = [1.0, 2.0, 3.0]
    with pytest.raises(OverflowError):
        cfg.width = -1
    with pytest.raises(OverflowError):
        world.PyLbmConfig(-1, 3, 0.1)
    with pytest.raises(TypeError):
        cfg.body_force = "ab"
    assert (cfg.width, cfg.body_force) == (4, [0.0, 0.0])


def test_new_grid_sums_the_stored_weights():
    grid = world.PyLbmGrid(world.PyLbmConfig(5, 4, 0.1))
    assert (grid.width(), grid.height(), grid.step_count()) == (5, 4, 0)
    assert grid.density_at(2, 3) == 1.0 + 2.0**-52
    assert grid.velocity_at(2, 3) == [0.0, 0.0]
    assert grid.density_field() == [1.0 + 2.0**-52] * 20
    assert grid.velocity_field() == [0.0] * 40


def test_body_force_moves_the_grid_by_half_the_force_per_step():
    cfg = world.PyLbmConfig(4, 3, 0.1)
    cfg.body_force = [0.001, 0.0]
    grid = world.PyLbmGrid(cfg)
    cfg.viscosity = 5.0  # the grid copied what it needs
    grid.step()
    assert grid.step_count() == 1
    for y in range(3):
        for x in range(4):
            assert grid.density_at(x, y) == pytest.approx(1.0, abs=1e-15)
            assert grid.velocity_at(x, y) == pytest.approx([5e-4, 0.0], abs=1e-15)


def numpy_grid_step(f, omega, force):
    """f: (height, width, 9); the step's formulas in their evaluation order."""
    sx, sy = 0.5 * force[0] / omega, 0.5 * force[1] / omega
    rho = f[..., 0]
    for k in range(1, 9):
        rho = rho + f[..., k]
    inv = np.where(rho > 1e-15, 1.0 / rho, 0.0)
    mx = f[..., 1] - f[..., 3] + f[..., 5] - f[..., 6] - f[..., 7] + f[..., 8]
    my = f[..., 2] - f[..., 4] + f[..., 5] + f[..., 6] - f[..., 7] - f[..., 8]
    ux, uy = mx * inv + sx, my * inv + sy
    q = 1.5 * (ux * ux + uy * uy)
    post = np.empty_like(f)
    for k in range(9):
        c = EX[k] * ux + EY[k] * uy
        feq = W[k] * rho * (1.0 + 3.0 * c + 4.5 * c * c - q)
        post[..., k] = f[..., k] * (1.0 - omega) + feq * omega
    for k in range(9):
        f[..., k] = np.roll(post[..., k], shift=(EY[k], EX[k]), axis=(0, 1))
    return f


@pytest.mark.parametrize("size, force", [((7, 5), (2e-4, -1e-4)), ((1, 4), (0.0, 3e-3)), ((3, 1), (1e-3, 0.0))])
def test_grid_steps_match_numpy_reference_bit_for_bit(size, force):
    w, h = size
    cfg = world.PyLbmConfig(w, h, 0.07)
    cfg.body_force = list(force)
    grid = world.PyLbmGrid(cfg)
    f = np.broadcast_to(np.array(W), (h, w, 9)).copy()
    omega = 1.0 / (3.0 * 0.07 + 0.5)
    for _ in range(8):
        grid.step()
        f = numpy_grid_step(f, omega, force)
    rho = f[..., 0]
    for k in range(1, 9):
        rho = rho + f[..., k]
    assert grid.density_field() == rho.ravel().tolist()
    mx = f[..., 1] - f[..., 3] + f[..., 5] - f[..., 6] - f[..., 7] + f[..., 8]
    my = f[..., 2] - f[..., 4] + f[..., 5] + f[..., 6] - f[..., 7] - f[..., 8]
    want = np.stack([mx / rho, my / rho], axis=-1).ravel().tolist()
    assert grid.velocity_field() == want
    assert grid.velocity_at(w - 1, h - 1) == want[-2:]


def test_grid_edges_and_empty_grids():
    grid = world.PyLbmGrid(world.PyLbmConfig(4, 3, 0.1))
    assert grid.density_at(4, 0) == 0.0 and grid.velocity_at(0, 3) == [0.0, 0.0]
    for size in [(0, 5), (5, 0)]:
        empty = world.PyLbmGrid(world.PyLbmConfig(*size, 0.1))
        empty.step()
        assert empty.step_count() == 1 and empty.density_field() == [] and empty.velocity_field() == []
    with pytest.raises((MemoryError, ValueError)):
        world.PyLbmGrid(world.PyLbmConfig(2**40, 2**40, 0.1))


def test_negative_sixth_viscosity_makes_omega_infinite():
    cfg = world.PyLbmConfig(3, 3, 0.1)
    cfg.viscosity = -1.0 / 6.0
    assert cfg.omega() == math.inf
    grid = world.PyLbmGrid(cfg)
    grid.step()
    assert not math.isfinite(grid.density_at(1, 1))


def test_sph_config_preset_and_attributes():
    with pytest.raises(TypeError, match=r"cannot create 'world.PySphConfig' instances"):
        world.PySphConfig()
    cfg = world.PySphConfig.water()
    got = (cfg.h, cfg.rest_density, cfg.stiffness, cfg.viscosity, cfg.gravity, cfg.particle_mass)
    assert got == (0.1, 1000.0, 200.0, 0.01, [0.0, -9.81, 0.0], 0.02)
    cfg.h = -3.0
    cfg.gravity = (0, 0, -1)
    assert (cfg.h, cfg.gravity) == (-3.0, [0.0, 0.0, -1.0])
    with pytest.raises(ValueError):
        cfg.gravity = [1.0, 2.0]
    with pytest.raises(TypeError):
        cfg.stiffness = "x"


def test_sph_sim_empty_step_keeps_time():
    sim = world.PySphSim(world.PySphConfig.water())
    sim.step(0.01)
    assert sim.time() == 0.0 and sim.particle_count() == 0
    sim.add_particle([0.0, 0.0, 0.0])
    sim.step(0.01)
    assert sim.time() == 0.01


def test_sph_sim_lone_particle():
    sim = world.PySphSim(world.PySphConfig.water())
    assert sim.add_particle(pos=[0.0, 0.0, 0.0]) is None
    assert (sim.density(0), sim.pressure(0)) == (1000.0, 0.0)
    sim.step(1e-3)
    rho = 0.02 * 315 / (64 * math.pi * 0.1**3)
    assert sim.density(0) == pytest.approx(rho, rel=1e-14)
    assert sim.pressure(0) == pytest.approx(200.0 * (rho - 1000.0), rel=1e-14)
    assert sim.pressure(0) == pytest.approx(-1.937e5, rel=1e-3)
    assert sim.velocity(0) == [0.0, -9.81 * 1e-3, 0.0]


def test_sph_sim_two_particles():
    sim = world.PySphSim(world.PySphConfig.water())
    sim.add_particle([0.0, 0.0, 0.0])
    sim.add_particle([0.05, 0.0, 0.0])
    sim.step(1e-3)
    assert sim.density(0) == sim.density(1) == pytest.approx(44.55, abs=5e-3)
    assert sim.pressure(0) == pytest.approx(-1.911e5, rel=1e-3)
    a0 = [v / 1e-3 for v in sim.velocity(0)]
    a1 = [v / 1e-3 for v in sim.velocity(1)]
    assert a0 == pytest.approx([6.895e4, -9.81, 0.0], rel=1e-3)
    assert a1 == pytest.approx([-6.895e4, -9.81, 0.0], rel=1e-3)
    sim.add_particle([1.0, 1.0, 1.0])
    assert (sim.pressure(2), sim.density(2)) == (0.0, 1000.0)


def test_sph_sim_block_accessors_and_copy_of_config():
    cfg = world.PySphConfig.water()
    sim = world.PySphSim(cfg)
    cfg.h = 5.0
    assert (sim.smoothing_length(), sim.rest_density(), sim.particle_mass()) == (0.1, 1000.0, 0.02)
    sim.add_particle_block([0, 0, 0], 2, 1, 0, 0.5)
    assert sim.particle_count() == 0
    sim.add_particle_block(origin=[0, 0, 0], nx=2, ny=1, nz=2, dx=0.5)
    assert sim.all_positions() == [0.0, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0.0, 0.5]
    assert sim.all_velocities() == [0.0] * 12
    assert sim.position(4) is None and sim.velocity(4) is None
    assert sim.density(4) is None and sim.pressure(4) is None
    with pytest.raises(OverflowError):
        sim.add_particle_block([0, 0, 0], -1, 1, 1, 0.5)
    with pytest.raises((MemoryError, ValueError)):
        sim.add_particle_block([0, 0, 0], 2**40, 2**40, 2**40, 0.5)
    assert sim.particle_count() == 4
