"""PyLbm3dSimulation: construction, the D3Q19 step against a NumPy step, walls, queries and sizes."""

import numpy as np
import pytest

import quorvindel

lbm = quorvindel.lbm

# A plain NumPy D3Q19 BGK step written from the formulas, in the solver's
# evaluation order, so the two agree bit for bit.
CX = [0, 1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0]
CY = [0, 0, 0, 1, -1, 0, 0, 1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1]
CZ = [0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1]
W = [1 / 3] + [1 / 18] * 6 + [1 / 36] * 12
PAIRS = [(1, 2), (3, 4), (5, 6), (7, 10), (8, 9), (11, 14), (12, 13), (15, 18), (16, 17)]
WALL = lbm.LbmBoundary.NoSlipWall


def feq(rho, ux, uy, uz):
    usq = ux * ux + uy * uy + uz * uz
    out = []
    for i in range(19):
        cu = CX[i] * ux + CY[i] * uy + CZ[i] * uz
        out.append(W[i] * rho * (1.0 + 3.0 * cu + 4.5 * cu * cu - 1.5 * usq))
    return np.stack(np.broadcast_arrays(*out), axis=-1)


def density(f):
    rho = f[..., 0]
    for i in range(1, 19):
        rho = rho + f[..., i]
    return rho


def moments(f):
    sums = []
    for c in (CX, CY, CZ):
        s = np.zeros(f.shape[:-1])
        for i in range(19):
            s = s + c[i] * f[..., i]
        sums.append(s)
    return sums


@np.errstate(all="ignore")
def step(f, walls, omega, force):
    """f: (nz, ny, nx, 19) populations; walls: (nz, ny, nx) bool."""
    rho = density(f)
    sx, sy, sz = moments(f)
    inv = np.where(rho > 1e-15, 1.0 / rho, 0.0)
    d = 2.0 * omega * np.where(rho > 1e-15, rho, 1e-15)
    u = [inv * s + fc / d for s, fc in zip((sx, sy, sz), force)]
    post = omega * feq(rho, *u) + (1 - omega) * f
    post[walls] = f[walls]
    new = np.empty_like(f)
    for i in range(19):
        new[..., i] = np.roll(post[..., i], shift=(CZ[i], CY[i], CX[i]), axis=(0, 1, 2))
    for a, b in PAIRS:
        new[walls, a], new[walls, b] = new[walls, b].copy(), new[walls, a].copy()
    return new


def moving_wall(f, z, vel):
    u = vel[:3] if len(vel) >= 3 else (0.0, 0.0, 0.0)
    rho = density(f[z])
    f[z] = feq(np.where(rho > 0.01, rho, 0.01), *u)


@np.errstate(all="ignore")
def velocity(f, walls):
    rho = density(f)
    live = (~walls) & ~(rho < 1e-15)
    return [np.where(live, s / rho, 0.0) for s in moments(f)]


def make(nx, ny, nz, viscosity=0.05, force=(0.0, 0.0, 0.0), init_u=(0.0, 0.0, 0.0), rho0=1.0):
    cfg = lbm.PyLbm3dConfig(nx, ny, nz, viscosity)
    cfg.body_force = list(force)
    cfg.init_velocity = list(init_u)
    cfg.init_density = rho0
    sim = lbm.PyLbm3dSimulation(cfg)
    f = np.broadcast_to(feq(rho0, *init_u), (nz, ny, nx, 19)).copy()
    return sim, f, cfg.omega()


def assert_fields_equal(sim, f, walls):
    nx, ny, nz = sim.dimensions()
    np.testing.assert_array_equal(sim.density_field(), density(f).ravel())
    got = np.array([sim.velocity_at(x, y, z) for z in range(nz) for y in range(ny) for x in range(nx)])
    want = np.stack([c.ravel() for c in velocity(f, walls)], axis=-1)
    np.testing.assert_array_equal(got, want)


def box_walls(sim):
    nx, ny, nz = sim.dimensions()
    for x in range(nx):
        for y in range(ny):
            sim.set_boundary(x, y, 0, WALL)
    sim.set_boundary(2, 2, 2, WALL)
    sim.set_boundary(3, 1, 1, lbm.LbmBoundary.Inlet)


def scattered_walls(sim):
    # Walls on both sides of the periodic seam in x and inside rows, so that
    # rows differ along x.
    nx, ny, nz = sim.dimensions()
    for x, y, z in [(0, 0, 0), (nx - 1, ny - 1, nz - 1), (nx // 2, 0, nz - 1), (nx - 2, ny // 2, 0), (1, ny - 1, nz // 2)]:
        sim.set_boundary(x, y, z, WALL)


CASES = {
    "force-walls-9x5x4": (dict(nx=9, ny=5, nz=4, force=(1e-4, -3e-5, 2e-5), init_u=(0.03, 0.0, -0.01)), box_walls),
    "periodic-6x6x6": (dict(nx=6, ny=6, nz=6, viscosity=0.2, init_u=(0.02, 0.01, 0.04)), None),
    "thin-1x2x3": (dict(nx=1, ny=2, nz=3, force=(0.0, 1e-3, 0.0)), None),
    "long-rows-19x3x2": (dict(nx=19, ny=3, nz=2, rho0=1.2, force=(2e-4, 0.0, 0.0)), box_walls),
    "negative-density": (dict(nx=5, ny=3, nz=3, rho0=-1.0, force=(1e-18, 0.0, 0.0)), None),
    "infinite-density": (dict(nx=4, ny=3, nz=2, rho0=float("inf")), None),
    # Rows of whole cache lines, or padded up to them, run in whole packs:
    # the windows across the seam, a single pack per row, and walls in a
    # last pack that reaches into the padding.
    "lines-16x3x3": (dict(nx=16, ny=3, nz=3, force=(1e-4, 0.0, 0.0), init_u=(0.02, 0.01, 0.0)), scattered_walls),
    "one-pack-8x2x3": (dict(nx=8, ny=2, nz=3, init_u=(0.0, 0.01, -0.02)), scattered_walls),
    "padded-31x3x4": (dict(nx=31, ny=3, nz=4, rho0=1.1, force=(2e-4, -1e-4, 0.0)), scattered_walls),
    "padded-box-57x3x3": (dict(nx=57, ny=3, nz=3, init_u=(0.01, -0.02, 0.03)), box_walls),
    # A force along z alone still takes the forced collision.
    "z-force-only-6x4x5": (dict(nx=6, ny=4, nz=5, force=(0.0, 0.0, 2e-4)), scattered_walls),
    # omega = 0: the force shift is 0 / 0 even without a force.
    "infinite-viscosity-5x3x4": (dict(nx=5, ny=3, nz=4, viscosity=float("inf"), init_u=(0.02, 0.0, -0.01)), box_walls),
    # Densities just above the 1e-15 floor are divided by, not floored.
    "density-above-floor-5x4x3": (
        dict(nx=5, ny=4, nz=3, rho0=5e-15, force=(1e-18, 0.0, 5e-19), init_u=(0.02, -0.01, 0.03)),
        scattered_walls,
    ),
    # Planes that are a multiple of the longer cache set periods: padded by
    # tens of lines each, the second buffer shifted, both read and written.
    "aliasing-planes-32x32x32": (dict(nx=32, ny=32, nz=32, force=(1e-4, 0.0, 0.0)), scattered_walls),
}


@pytest.mark.parametrize("case", CASES, ids=list(CASES))
def test_steps_match_numpy_reference_bit_for_bit(case):
    kwargs, setup = CASES[case]
    with np.errstate(all="ignore"):
        sim, f, omega = make(**kwargs)
    if setup:
        setup(sim)
    nx, ny, nz = sim.dimensions()
    walls = np.array(
        [[[sim.get_boundary(x, y, z) == WALL for x in range(nx)] for y in range(ny)] for z in range(nz)], dtype=bool
    )
    force = kwargs.get("force", (0.0, 0.0, 0.0))
    for k in range(6):
        if k == 2:
            lbm.apply_moving_wall_3d(sim, nz - 1, [0.05, -0.02, 0.01])
            with np.errstate(all="ignore"):
                moving_wall(f, nz - 1, [0.05, -0.02, 0.01])
        sim.step()
        f = step(f, walls, omega, force)
        assert_fields_equal(sim, f, walls)
    assert sim.step_count == 6


def test_grid_beyond_the_caches_matches_numpy_reference():
    # Large enough (over 48 MiB per buffer) for the step to write past the
    # caches, with padded rows; walls scattered over the grid make the rows
    # differ from the first step on.
    nx = ny = nz = 70
    force = (1e-4, -3e-5, 2e-5)
    sim, f, omega = make(nx, ny, nz, force=force, init_u=(0.03, 0.0, -0.01))
    rng = np.random.default_rng(11)
    walls = np.zeros((nz, ny, nx), dtype=bool)
    for x, y, z in zip(rng.integers(0, nx, 3000), rng.integers(0, ny, 3000), rng.integers(0, nz, 3000)):
        sim.set_boundary(int(x), int(y), int(z), WALL)
        walls[z, y, x] = True
    sim.step()
    f = step(f, walls, omega, force)
    np.testing.assert_array_equal(sim.density_field(), density(f).ravel())
    u = velocity(f, walls)
    for x, y, z in zip(rng.integers(0, nx, 500), rng.integers(0, ny, 500), rng.integers(0, nz, 500)):
        assert sim.velocity_at(int(x), int(y), int(z)) == [float(c[z, y, x]) for c in u]


def test_small_config_starts_uniform_at_rest():
    sim = lbm.PyLbm3dSimulation(lbm.PyLbm3dConfig.small())
    assert sim.dimensions() == (8, 8, 8)
    assert isinstance(sim.dimensions(), tuple)
    assert sim.density_field() == pytest.approx([1.0] * 512, abs=1e-15)
    assert all(sim.velocity_at(x, y, z) == [0.0, 0.0, 0.0] for x, y, z in [(0, 0, 0), (7, 3, 5), (4, 4, 4)])
    assert sim.step_count == 0
    assert sim.get_boundary(1, 2, 3) == lbm.LbmBoundary.Fluid


def test_initial_state_ignores_the_body_force():
    # The construction starts from init_velocity alone, as the 2-D solver does.
    sim, _, _ = make(4, 4, 4, force=(0.001, 0.0, 0.0))
    assert sim.velocity_at(1, 1, 1) == [0.0, 0.0, 0.0]
    sim.step()
    # The shifted equilibrium moves the measured velocity by half the force per step.
    ux, uy, uz = sim.velocity_at(1, 1, 1)
    assert ux == pytest.approx(0.0005, rel=1e-9) and abs(uy) < 1e-18 and abs(uz) < 1e-18


@pytest.mark.parametrize("x, y, z", [(0, 0, 5), (5, 0, 0), (0, 4, 0), (2**64 - 1, 0, 0)])
def test_cells_outside_the_grid(x, y, z):
    sim, _, _ = make(5, 4, 5)
    assert sim.density_at(x, y, z) == 0.0
    assert sim.velocity_at(x, y, z) == [0.0, 0.0, 0.0]
    assert sim.get_boundary(x, y, z) is None
    sim.set_boundary(x, y, z, WALL)
    assert all(sim.get_boundary(a, b, c) == lbm.LbmBoundary.Fluid for a in range(5) for b in range(4) for c in range(5))


def test_walls_report_zero_velocity_and_mass_is_conserved():
    sim, _, _ = make(12, 10, 8, force=(2e-5, 1e-5, -1e-5), init_u=(0.04, 0.01, 0.02))
    for x in range(12):
        for z in range(8):
            sim.set_boundary(x, 0, z, WALL)
            sim.set_boundary(x, 9, z, WALL)
    sim.set_boundary(5, 5, 5, WALL)
    before = sum(sim.density_field())
    sim.run(200)
    assert sum(sim.density_field()) == pytest.approx(before, rel=1e-12)
    assert sim.velocity_at(5, 5, 5) == [0.0, 0.0, 0.0]
    assert sim.velocity_at(3, 0, 2) == [0.0, 0.0, 0.0]
    assert sim.velocity_at(3, 5, 2) != [0.0, 0.0, 0.0]


def test_uniform_flow_stays_uniform():
    sim, _, _ = make(7, 5, 6, init_u=(0.05, -0.02, 0.03))
    sim.run(20)
    for cell in [(0, 0, 0), (3, 2, 4), (6, 4, 5)]:
        assert sim.velocity_at(*cell) == pytest.approx([0.05, -0.02, 0.03], abs=1e-14)
        assert sim.density_at(*cell) == pytest.approx(1.0, abs=1e-14)


def test_run_equals_repeated_steps():
    a, _, _ = make(6, 5, 4, force=(1e-4, 0.0, 0.0))
    b, _, _ = make(6, 5, 4, force=(1e-4, 0.0, 0.0))
    a.set_boundary(1, 1, 1, WALL)
    b.set_boundary(1, 1, 1, WALL)
    a.run(0)
    assert a.step_count == 0
    a.run(3)
    for _ in range(3):
        b.step()
    assert a.step_count == 3 and a.density_field() == b.density_field()


@pytest.mark.parametrize("dims", [(0, 4, 4), (4, 0, 4), (4, 4, 0), (0, 2**40, 2**40)])
def test_grid_without_cells_only_counts_steps(dims):
    sim = lbm.PyLbm3dSimulation(lbm.PyLbm3dConfig(*dims, 0.1))
    sim.run(2)
    sim.step()
    assert sim.step_count == 3
    assert sim.density_field() == []
    assert sim.dimensions() == dims
    assert sim.get_boundary(0, 0, 0) is None


@pytest.mark.parametrize("dims, error", [((2**30, 2**30, 2**30), (MemoryError, ValueError)), ((2**63, 2**63, 4), ValueError)])
def test_grids_too_large_to_hold_fail_cleanly(dims, error):
    with pytest.raises(error):
        lbm.PyLbm3dSimulation(lbm.PyLbm3dConfig(*dims, 0.1))


def test_argument_errors():
    sim, _, _ = make(3, 3, 3)
    with pytest.raises(TypeError):
        sim.set_boundary(0, 0, 0, 1)
    with pytest.raises(OverflowError):
        sim.density_at(-1, 0, 0)
    with pytest.raises(OverflowError):
        sim.run(-1)
    with pytest.raises(TypeError):
        lbm.PyLbm3dSimulation(lbm.PyLbmConfig(3, 3, 0.1))
    assert sim.step_count == 0
    assert sim.get_boundary(0, 0, 0) == lbm.LbmBoundary.Fluid
