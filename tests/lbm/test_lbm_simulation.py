"""PyLbmSimulation: construction, the step against a NumPy D2Q9 step, walls, lid and sizes."""

import math

import numpy as np
import pytest

import quorvindel

lbm = quorvindel.lbm

# A plain NumPy D2Q9 BGK step written from the formulas, in the solver's
# evaluation order, so the two agree bit for bit.
CX = [0, 1, 0, -1, 0, 1, -1, -1, 1]
CY = [0, 0, 1, 0, -1, 1, 1, -1, -1]
W = [4 / 9, 1 / 9, 1 / 9, 1 / 9, 1 / 9, 1 / 36, 1 / 36, 1 / 36, 1 / 36]
PAIRS = [(1, 3), (2, 4), (5, 7), (6, 8)]


def feq(rho, ux, uy):
    usq = ux * ux + uy * uy
    out = []
    for i in range(9):
        cu = CX[i] * ux + CY[i] * uy
        out.append(W[i] * rho * (1.0 + 3.0 * cu + 4.5 * cu * cu - 1.5 * usq))
    return np.stack(np.broadcast_arrays(*out), axis=-1)


def density(f):
    rho = f[..., 0]
    for i in range(1, 9):
        rho = rho + f[..., i]
    return rho


def moments(f):
    sx = np.zeros(f.shape[:-1])
    sy = np.zeros(f.shape[:-1])
    for i in range(9):
        sx = sx + CX[i] * f[..., i]
        sy = sy + CY[i] * f[..., i]
    return sx, sy


@np.errstate(all="ignore")
def step(f, walls, omega, force=(0.0, 0.0), lid=None):
    """f: (height, width, 9) populations; walls: (height, width) bool."""
    rho = density(f)
    sx, sy = moments(f)
    inv = np.where(rho > 1e-15, 1.0 / rho, 0.0)
    d = 2.0 * omega * np.where(rho > 1e-15, rho, 1e-15)
    ux = inv * sx + force[0] / d
    uy = inv * sy + force[1] / d
    post = omega * feq(rho, ux, uy) + (1 - omega) * f
    post[walls] = f[walls]
    if lid is not None and f.shape[1] >= 1:
        top = density(f[-1])
        post[-1] = feq(np.where(top > 0.01, top, 0.01), lid[0], lid[1])
    new = np.empty_like(f)
    for i in range(9):
        new[..., i] = np.roll(post[..., i], shift=(CY[i], CX[i]), axis=(0, 1))
    for a, b in PAIRS:
        new[walls, a], new[walls, b] = new[walls, b].copy(), new[walls, a].copy()
    return new


@np.errstate(all="ignore")
def velocity(f, walls):
    rho = density(f)
    sx, sy = moments(f)
    live = (~walls) & ~(rho < 1e-15)
    return np.where(live, sx / rho, 0.0), np.where(live, sy / rho, 0.0)


WALL = lbm.LbmBoundary.NoSlipWall


def make(width, height, viscosity=0.02, force=(0.0, 0.0), init_u=(0.0, 0.0), rho0=1.0):
    cfg = lbm.PyLbmConfig(width, height, viscosity)
    cfg.body_force = list(force)
    cfg.init_velocity = list(init_u)
    cfg.init_density = rho0
    sim = lbm.PyLbmSimulation(cfg)
    f = np.broadcast_to(feq(rho0, init_u[0], init_u[1]), (height, width, 9)).copy()
    return sim, f, cfg.omega()


def wall_mask(sim):
    return np.array(
        [[sim.get_boundary(x, y) == WALL for x in range(sim.width)] for y in range(sim.height)], dtype=bool
    ).reshape(sim.height, sim.width)


def assert_fields_equal(sim, f, walls):
    ux, uy = velocity(f, walls)
    np.testing.assert_array_equal(sim.get_density_field(), density(f).ravel())
    field = np.array(sim.get_velocity_field())
    np.testing.assert_array_equal(field[0::2], ux.ravel())
    np.testing.assert_array_equal(field[1::2], uy.ravel())


def cavity(sim):
    sim.add_enclosing_walls()
    sim.add_circular_obstacle(6, 4, 1)
    sim.set_lid_velocity([0.1, 0.0])


def channel(sim):
    sim.add_bottom_wall()
    sim.add_top_wall()
    sim.add_circular_obstacle(4, 3, 1)


def labels_under_lid(sim):
    sim.set_boundary(2, 2, lbm.LbmBoundary.Periodic)
    sim.set_boundary(3, 2, lbm.LbmBoundary.Inlet)
    sim.set_boundary(1, sim.height - 1, WALL)
    sim.set_boundary(0, 1, WALL)
    sim.set_lid_velocity([0.05, -0.02])


def nothing(sim):
    pass


def seam_walls(sim):
    # Walls on both sides of the periodic seam and one inside a row, so that
    # every way across the seam carries a difference.
    for x, y in [(0, 0), (sim.width - 1, 0), (sim.width // 2, sim.height - 1), (sim.width - 2, sim.height // 2)]:
        sim.set_boundary(x, y, WALL)


def lid_only(sim):
    sim.set_lid_velocity([0.08, 0.01])


CASES = {
    "cavity-lid-13x9": (dict(width=13, height=9), cavity, None),
    "channel-force-14x7": (dict(width=14, height=7, force=(1e-4, -2e-5), init_u=(0.05, 0.01)), channel, None),
    "labels-under-lid-11x6": (dict(width=11, height=6, rho0=1.3, init_u=(0.0, 0.03)), labels_under_lid, None),
    "periodic-force-6x5": (dict(width=6, height=5, viscosity=0.3, force=(3e-3, 1e-3)), nothing, None),
    "one-cell": (dict(width=1, height=1, force=(1e-3, 0.0), init_u=(0.02, 0.0)), lid_only, None),
    "thin-2x3": (dict(width=2, height=3, init_u=(0.01, 0.02)), lid_only, None),
    "thin-3x2": (dict(width=3, height=2, force=(0.0, 1e-3)), nothing, None),
    "column-1x5": (dict(width=1, height=5, init_u=(0.0, 0.04)), lid_only, None),
    # Densities at or below the 1e-15 floor and non-finite values take the
    # same path through every formula.
    "negative-density-force": (dict(width=10, height=4, rho0=-1.0, force=(1e-18, 2e-18)), channel, None),
    "infinite-density": (dict(width=9, height=3, rho0=float("inf")), nothing, None),
    "overflowing-force": (dict(width=9, height=3, rho0=1e-20, force=(0.0, 1e300)), lid_only, None),
    # Rows of whole cache lines, or padded up to them, run in whole packs:
    # the windows across the seam, a single pack per row, and walls in a
    # last pack that reaches into the padding.
    "cavity-lid-64x6": (dict(width=64, height=6, force=(1e-4, 0.0)), cavity, None),
    "channel-16x5": (dict(width=16, height=5, init_u=(0.05, 0.01)), channel, None),
    "one-pack-8x3": (dict(width=8, height=3, init_u=(0.02, 0.01)), seam_walls, None),
    "padded-cavity-57x5": (dict(width=57, height=5, init_u=(0.02, -0.01)), cavity, None),
    "padded-labels-31x4": (dict(width=31, height=4, force=(2e-4, 1e-4)), labels_under_lid, None),
    "padded-seam-100x3": (dict(width=100, height=3, viscosity=0.3, force=(1e-3, 0.0)), seam_walls, None),
    "padded-one-row-63x1": (dict(width=63, height=1, init_u=(0.04, 0.0)), seam_walls, None),
    # The lid's density floor of 0.01 lifts a lid row denser than 0.001.
    "cavity-lid-low-density-9x7": (dict(width=9, height=7, rho0=0.005, init_u=(0.01, 0.0)), cavity, None),
    # omega = 0: the force shift is 0 / 0 even without a force.
    "infinite-viscosity-8x4": (dict(width=8, height=4, viscosity=math.inf, init_u=(0.02, 0.01)), seam_walls, None),
    # Planes that are a multiple of the longer cache set periods: padded by
    # tens of lines each, the second buffer shifted, both read and written.
    "aliasing-planes-128x128": (dict(width=128, height=128, force=(1e-4, 0.0)), cavity, None),
}


@pytest.mark.parametrize("case", CASES, ids=list(CASES))
def test_steps_match_numpy_reference_bit_for_bit(case):
    kwargs, setup, _ = CASES[case]
    with np.errstate(all="ignore"):
        sim, f, omega = make(**kwargs)
    setup(sim)
    walls = wall_mask(sim)
    lid = sim.get_lid_velocity()
    for _ in range(12):
        sim.step()
        f = step(f, walls, omega, kwargs.get("force", (0.0, 0.0)), lid)
        assert_fields_equal(sim, f, walls)
    assert sim.step_count == 12


def test_grid_beyond_the_caches_matches_numpy_reference():
    # Large enough (over 48 MiB per buffer) for the step to write past the
    # caches, with padded rows; walls scattered over the grid make the rows
    # differ from the first step on.
    width, height = 1001, 700
    sim, f, omega = make(width, height, force=(1e-4, -2e-5), init_u=(0.03, 0.01))
    sim.add_enclosing_walls()
    sim.set_lid_velocity([0.1, 0.0])
    rng = np.random.default_rng(7)
    walls = np.zeros((height, width), dtype=bool)
    walls[0, :] = walls[-1, :] = walls[:, 0] = walls[:, -1] = True
    for x, y in zip(rng.integers(0, width, 4000), rng.integers(0, height, 4000)):
        sim.set_boundary(int(x), int(y), WALL)
        walls[y, x] = True
    sim.step()
    f = step(f, walls, omega, (1e-4, -2e-5), [0.1, 0.0])
    assert_fields_equal(sim, f, walls)


@pytest.mark.parametrize("width", [13, 57, 64], ids=["narrow-13", "padded-57", "lines-64"])
def test_inlet_and_outlet_between_steps_match_numpy_reference(width):
    height = 6
    sim, f, omega = make(width, height, init_u=(0.02, 0.0))
    channel(sim)
    walls = wall_mask(sim)
    for _ in range(5):
        lbm.zou_he_velocity_inlet(sim, 0.05)
        lbm.zou_he_pressure_outlet(sim)
        inner = f[1:-1]
        rho = (2.0 * (inner[:, 0, 3] + inner[:, 0, 6] + inner[:, 0, 7]) + (inner[:, 0, 0] + inner[:, 0, 2] + inner[:, 0, 4])) / (
            1.0 - 0.05
        )
        inner[:, 0] = feq(rho[:, None], 0.05, 0.0)[:, 0]
        inner[:, -1] = inner[:, -2]
        sim.step()
        f = step(f, walls, omega)
        assert_fields_equal(sim, f, walls)


def test_run_equals_repeated_steps_and_zero_changes_nothing():
    a, _, _ = make(13, 9, force=(1e-4, 0.0))
    b, _, _ = make(13, 9, force=(1e-4, 0.0))
    for s in (a, b):
        cavity(s)
    a.run(0)
    assert a.step_count == 0 and a.get_density_field() == b.get_density_field()
    a.run(3)
    for _ in range(3):
        b.step()
    assert a.step_count == b.step_count == 3
    assert a.get_velocity_field() == b.get_velocity_field()
    assert a.get_density_field() == b.get_density_field()


def test_new_cavity_is_uniform_rest_fluid():
    sim = lbm.PyLbmSimulation(lbm.PyLbmConfig.lid_driven_cavity())
    assert (sim.width, sim.height, sim.step_count) == (64, 64, 0)
    assert sim.get_density_field() == pytest.approx([1.0] * 4096, abs=1e-15)
    assert set(sim.get_velocity_field()) <= {0.0} or max(map(abs, sim.get_velocity_field())) < 1e-15
    assert sim.fluid_cell_count() == 4096
    assert sim.get_lid_velocity() is None


@pytest.mark.parametrize("force", [(0.0, 0.0), (2e-5, -1e-5)], ids=["closed", "closed-with-force"])
def test_mass_is_conserved_without_lid(force):
    sim, _, _ = make(32, 24, force=force, init_u=(0.05, 0.02))
    sim.add_enclosing_walls()
    sim.add_circular_obstacle(12, 10, 4)
    before = sum(sim.get_density_field())
    sim.run(400)
    assert sum(sim.get_density_field()) == pytest.approx(before, rel=1e-12)


@pytest.mark.parametrize(
    "init_u, walls", [((0.0, 0.0), True), ((0.1, 0.0), False), ((-0.03, 0.07), False)], ids=["rest-in-box", "uniform-x", "uniform-xy"]
)
def test_equilibrium_stays_put(init_u, walls):
    sim, _, _ = make(16, 8, init_u=init_u)
    if walls:
        sim.add_enclosing_walls()
    sim.run(60)
    rho = np.array(sim.get_density_field())
    vel = np.array(sim.get_velocity_field()).reshape(-1, 2)
    fluid = np.array([b != WALL for b in (sim.get_boundary(x, y) for y in range(8) for x in range(16))])
    np.testing.assert_allclose(rho, 1.0, atol=1e-13)
    np.testing.assert_allclose(vel[fluid], np.broadcast_to(init_u, vel[fluid].shape), atol=1e-13)


def test_channel_flow_accelerates_between_walls():
    sim = lbm.PyLbmSimulation(lbm.PyLbmConfig.channel_flow())
    sim.add_bottom_wall()
    sim.add_top_wall()
    speeds = []
    for _ in range(5):
        sim.run(20)
        speeds.append(sim.velocity_at(64, 16)[0])
    assert 0.0 < speeds[0] < speeds[1] < speeds[2] < speeds[3] < speeds[4]
    assert sim.velocity_at(64, 0) == [0.0, 0.0] and sim.velocity_at(64, 31) == [0.0, 0.0]


def test_boundary_map_reads_writes_and_out_of_grid():
    sim, _, _ = make(4, 3)
    assert sim.get_boundary(1, 1) is lbm.LbmBoundary.Fluid
    sim.set_boundary(1, 1, lbm.LbmBoundary.Outlet)
    assert sim.get_boundary(1, 1) is lbm.LbmBoundary.Outlet
    assert sim.get_boundary(4, 0) is None and sim.get_boundary(0, 3) is None
    sim.set_boundary(4, 0, WALL)
    sim.set_boundary(2**64 - 1, 2**64 - 1, WALL)
    assert sim.wall_cell_count() == 0
    with pytest.raises(TypeError):
        sim.set_boundary(0, 0, 1)
    with pytest.raises(OverflowError):
        sim.set_boundary(-1, 0, WALL)
    with pytest.raises(OverflowError):
        sim.get_boundary(0, -1)
    with pytest.raises(OverflowError):
        sim.run(-1)


def walls_of(sim):
    return {(x, y) for y in range(sim.height) for x in range(sim.width) if sim.get_boundary(x, y) == WALL}


@pytest.mark.parametrize(
    "size, disc, expected",
    [
        ((20, 20), (5, 5, 2), {(x, y) for x in range(20) for y in range(20) if (x - 5) ** 2 + (y - 5) ** 2 <= 4}),
        ((10, 10), (12, 5, 3), {(9, 5)}),
        ((10, 10), (3, 4, 0), {(3, 4)}),
        ((10, 10), (10, 4, 0), set()),
        ((6, 4), (0, 0, 2**64 - 1), {(x, y) for x in range(6) for y in range(4)}),
        ((6, 4), (2**64 - 1, 2**64 - 1, 2**64 - 1), set()),
        ((6, 4), (2**63, 1, 2**63), {(x, y) for x in range(6) for y in range(4)} - {(0, 0), (0, 2), (0, 3)}),
    ],
    ids=["r2-13-cells", "centre-outside", "r0-centre", "r0-outside", "huge-radius", "huge-centre", "past-i64"],
)
def test_circular_obstacle(size, disc, expected):
    sim, _, _ = make(*size)
    sim.add_circular_obstacle(*disc)
    assert walls_of(sim) == expected
    assert len(expected) != 13 or sim.wall_cell_count() == 13


def test_wall_helpers_add_to_existing_walls():
    sim, _, _ = make(5, 4)
    sim.set_boundary(2, 1, WALL)
    sim.set_boundary(2, 2, lbm.LbmBoundary.Inlet)
    sim.add_top_wall()
    assert walls_of(sim) == {(2, 1)} | {(x, 3) for x in range(5)}
    sim.add_bottom_wall()
    sim.add_enclosing_walls()
    frame = {(x, y) for x in range(5) for y in range(4) if x in (0, 4) or y in (0, 3)}
    assert walls_of(sim) == frame | {(2, 1)}
    assert sim.get_boundary(2, 2) is lbm.LbmBoundary.Inlet


def test_lid_velocity_set_replace_remove():
    sim, _, _ = make(5, 4)
    sim.set_lid_velocity([0.1, 0.2, 9.0])
    got = sim.get_lid_velocity()
    assert got == [0.1, 0.2]
    got.append(1.0)
    assert sim.get_lid_velocity() == [0.1, 0.2]
    sim.set_lid_velocity([0.1])
    assert sim.get_lid_velocity() is None
    sim.set_lid_velocity((1e9, -1e9))
    assert sim.get_lid_velocity() == [1e9, -1e9]
    sim.set_lid_velocity(None)
    assert sim.get_lid_velocity() is None
    for bad in ("ab", [0.1, "x"], 3.0):
        with pytest.raises(TypeError):
            sim.set_lid_velocity(bad)
    assert sim.get_lid_velocity() is None


def test_reset_to_equilibrium_keeps_count_walls_and_lid():
    sim, _, _ = make(9, 7)
    cavity(sim)
    sim.run(5)
    sim.reset_to_equilibrium(1.2, 0.03, -0.01)
    assert sim.step_count == 5
    assert sim.wall_cell_count() == 2 * 9 + 2 * 5 + 1 + 4 - 0  # frame plus the disc's interior cells
    assert sim.get_lid_velocity() == [0.1, 0.0]
    assert sim.get_density_field() == pytest.approx([1.2] * 63, rel=1e-14)
    assert sim.velocity_at(4, 2) == pytest.approx([0.03, -0.01], rel=1e-12)


@pytest.mark.parametrize(
    "width, height, error",
    [
        (2**40, 2**40, ValueError),
        (2**64 - 1, 2, ValueError),
        (2**20, 2**20, MemoryError),
    ],
)
def test_impossible_grid_sizes_raise(width, height, error):
    with pytest.raises(error):
        lbm.PyLbmSimulation(lbm.PyLbmConfig(width, height, 0.1))


def test_grid_without_cells_only_counts_steps():
    sim = lbm.PyLbmSimulation(lbm.PyLbmConfig(0, 5, 0.1))
    sim.set_lid_velocity([0.1, 0.0])
    sim.add_enclosing_walls()
    sim.add_circular_obstacle(0, 0, 3)
    sim.step()
    sim.run(2**63)
    assert sim.step_count == 2**63 + 1
    assert sim.get_density_field() == [] and sim.vorticity_field() == []
    assert sim.get_boundary(0, 0) is None
    stats = sim.collect_stats()
    assert (stats.mean_density, stats.max_speed, stats.enstrophy, stats.wall_cell_count) == (0.0, 0.0, 0.0, 0)


def test_constructor_takes_only_the_2d_config():
    with pytest.raises(TypeError):
        lbm.PyLbmSimulation(lbm.PyLbm3dConfig.small())
    with pytest.raises(TypeError):
        lbm.PyLbmSimulation()


def test_simulation_keeps_no_link_to_its_config():
    cfg = lbm.PyLbmConfig(6, 5, 0.1)
    sim = lbm.PyLbmSimulation(cfg)
    cfg.init_density = 3.0
    cfg.width = 100
    assert sim.width == 6 and sim.density_at(0, 0) == pytest.approx(1.0)
