"""The SPH step sums its neighbours in index order whichever way it finds
them: grid-built neighbour lists give the same bits as the all-pairs loops
and as a NumPy transcription of the formulas."""

import math

import numpy as np
import pytest

import quorvindel

sph = quorvindel.sph
world = quorvindel.world

MASS, STIFFNESS, REST, VISC = 0.02, 200.0, 1000.0, 0.01
GRAVITY = np.array([0.0, -9.81, 0.0])


def cloud(kind, seed, n=300):
    rng = np.random.default_rng(seed)
    if kind == "uniform":
        return rng.uniform(-0.25, 0.25, size=(n, 3))
    if kind == "clustered":
        centres = rng.uniform(-0.3, 0.3, size=(4, 3))
        return centres[rng.integers(0, 4, n)] + rng.normal(scale=0.03, size=(n, 3))
    if kind == "duplicates":
        pts = rng.uniform(0.0, 0.3, size=(n // 2, 3))
        return np.concatenate([pts, pts[::-1]])
    side = 7  # "lattice": equal distances everywhere
    g = np.arange(side) * 0.05
    return np.stack(np.meshgrid(g, g, g, indexing="ij"), axis=-1).reshape(-1, 3)[rng.permutation(side**3)]


def sph_sim(positions):
    sim = sph.PySphSimulation(sph.PySphConfig.water())
    sim.add_particles(positions.tolist())
    return sim


def state(sim, n):
    return (
        sim.all_positions()[: 3 * n],
        sim.all_velocities()[: 3 * n],
        sim.get_density_field()[:n],
        sim.get_pressure_field()[:n],
    )


def with_h(h):
    cfg = world.PySphConfig.water()
    cfg.h = h
    return cfg


CASES = [(kind, seed, h) for kind in ("uniform", "clustered", "duplicates", "lattice") for seed, h in ((0, 0.1), (1, 0.05))]
CASES += [("uniform", 2, 0.2), ("lattice", 3, 0.0707), ("uniform", 4, -0.1), ("clustered", 5, 1e-3)]


@pytest.mark.parametrize("kind, seed, h", CASES, ids=[f"{k}-{s}-h{h}" for k, s, h in CASES])
@pytest.mark.parametrize(
    "extra_a",
    [None, [math.nan, 0.0, 0.0], [0.0, math.inf, 0.0], [3e3, 0.0, 0.0]],
    ids=["compact", "with-nan", "with-inf", "sparse"],
)
def test_grid_lists_match_all_pairs_bit_for_bit(kind, seed, h, extra_a):
    # A particle 1e12 away leaves cells too many to number, so simulation b
    # runs the all-pairs loops. Simulation a keeps its lists, with a particle
    # off the grid (non-finite) or one 3e3 away that leaves most cells empty.
    # The extra particles add nothing to anyone else's sums.
    extra_b = [1e12, 0.0, 0.0]
    pts = cloud(kind, seed)
    n = len(pts)
    a, b = world.PySphSim(with_h(h)), world.PySphSim(with_h(h))
    for p in pts.tolist():
        a.add_particle(p)
        b.add_particle(p)
    if extra_a:
        a.add_particle(extra_a)
    b.add_particle(extra_b)
    for _ in range(3):
        a.step(1e-3)
        b.step(1e-3)
    assert a.all_positions()[: 3 * n] == b.all_positions()[: 3 * n]
    assert a.all_velocities()[: 3 * n] == b.all_velocities()[: 3 * n]
    assert [a.density(i) for i in range(n)] == [b.density(i) for i in range(n)]
    assert [a.pressure(i) for i in range(n)] == [b.pressure(i) for i in range(n)]


def numpy_step(x, v, h, dt, dens=None):
    """The step's formulas with every sum accumulated sequentially over j."""
    n = len(x)
    h2 = h * h
    poly6 = 315.0 / ((h2 * h2) * (h2 * h2) * h * 201.06192982974676)
    mass_poly6 = MASS * poly6
    h6 = h2 * (h2 * h2)
    spiky, visc_lap = -45.0 / (math.pi * h6), 45.0 / (math.pi * h6)
    seq = lambda t: np.add.accumulate(np.concatenate([[0.0], t]))[-1]  # noqa: E731
    rho = np.empty(n)
    for i in range(n):
        d = x[i] - x
        r2 = d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1] + d[:, 2] * d[:, 2]
        dd = h2 - r2
        rho[i] = seq(np.where(h2 > r2, mass_poly6 * (dd * dd * dd), 0.0))
    rho = np.where(rho > 0.001, rho, 0.001)
    p = STIFFNESS * (rho / REST - 1.0)
    acc = np.empty_like(x)
    with np.errstate(all="ignore"):
        for i in range(n):
            d = x[i] - x
            r2 = d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1] + d[:, 2] * d[:, 2]
            on = (r2 < h2) & (r2 >= 1e-20) & (np.arange(n) != i)
            r = np.sqrt(r2)
            hr = h - r
            sp = -MASS * (p[i] + p) / (2.0 * rho) * spiky * (hr * hr) / r
            sv = VISC * MASS / rho * visc_lap * hr
            for c in range(3):
                ps = seq(np.where(on, sp * d[:, c], 0.0))
                vs = seq(np.where(on, sv * (v[:, c] - v[i, c]), 0.0))
                acc[i, c] = (ps + vs) / rho[i] + GRAVITY[c]
    v = v + acc * dt
    return x + v * dt, v, rho, p


@pytest.mark.parametrize("kind, seed", [("uniform", 7), ("duplicates", 8), ("lattice", 9)])
def test_step_matches_numpy_transcription(kind, seed):
    pts = cloud(kind, seed, n=200)
    sim = sph_sim(pts)
    x, v = pts.copy(), np.zeros_like(pts)
    for _ in range(2):
        sim.step(1e-3)
        x, v, rho, p = numpy_step(x, v, 0.1, 1e-3)
    got = state(sim, len(pts))
    np.testing.assert_array_equal(got[0], x.ravel())
    np.testing.assert_array_equal(got[1], v.ravel())
    np.testing.assert_array_equal(got[2], rho)
    np.testing.assert_array_equal(got[3], p)




def bits(values):
    return np.array(values, dtype=float).view(np.int64)


@pytest.mark.parametrize("speed", [0.4, 3.0])
@pytest.mark.parametrize("kind, seed", [("uniform", 10), ("clustered", 11), ("lattice", 12)])
def test_lists_kept_across_steps_match_all_pairs_bit_for_bit(kind, seed, speed):
    # Random velocities: pairs come into and leave the radius between steps.
    # At the lower speed the lists of one step serve several; at the higher
    # they serve one, and later steps build lists without a skin, until all
    # particles slow down to a tenth (step 20). Midway one particle turns NaN, some are removed (indices shift)
    # and one is added. Simulation b holds, as particle 0, one too far away
    # to grid and runs the all-pairs loops throughout; it adds nothing to the
    # others' sums.
    rng = np.random.default_rng(seed)
    pts = cloud(kind, seed)
    vel = rng.uniform(-speed, speed, size=pts.shape).tolist()
    a, b = sph_sim(pts), sph_sim(np.concatenate([[[0.0, 1e12, 0.0]], pts]))
    for i, v in enumerate(vel):
        a.set_velocity(i, v)
        b.set_velocity(i + 1, v)
    for step in range(30):
        if step == 8:
            a.set_velocity(5, [math.nan, 0.0, 0.0])
            b.set_velocity(6, [math.nan, 0.0, 0.0])
        if step == 12:
            cut = float(np.percentile(np.reshape(a.all_positions(), (-1, 3))[:, 1], 20))
            assert a.remove_below_y(cut) == b.remove_below_y(cut) > 0
        if step == 16:
            a.add_particle([0.01, 0.02, 0.03])
            b.add_particle([0.01, 0.02, 0.03])
        if step == 20:
            slow = (np.reshape(a.all_velocities(), (-1, 3)) / 10).tolist()
            for i, v in enumerate(slow):
                a.set_velocity(i, v)
                b.set_velocity(i + 1, v)
        a.step(1e-3)
        b.step(1e-3)
        assert np.array_equal(bits(a.all_positions()), bits(b.all_positions()[3:]))
        assert np.array_equal(bits(a.all_velocities()), bits(b.all_velocities()[3:]))
        assert np.array_equal(bits(a.get_density_field()), bits(b.get_density_field()[1:]))
        assert np.array_equal(bits(a.get_pressure_field()), bits(b.get_pressure_field()[1:]))


@pytest.mark.parametrize("axis", [(1.0, 0.0, 0.0), (0.0, 0.6, -0.8), (2 / 3, -1 / 3, 2 / 3)])
def test_pair_closing_in_on_the_reuse_limit_matches_all_pairs(axis):
    # Two particles approach head-on at 0.02 m/s from just outside the list
    # reach (1.05 h, h = 0.2) among resting fillers that touch nobody. Lists
    # built at the start are kept while each particle has moved less than the
    # reuse limit, just short of half the skin, so by the time the pair is
    # closer than h they have been rebuilt. Kept any longer, the lists would
    # miss the pair and the sums would leave its terms out. The fillers make
    # the cloud large enough to get lists at all.
    cfg = sph.PySphConfig.gas()  # h = 0.2, no gravity
    h, speed, dt = 0.2, 0.02, 1e-3
    axis = np.array(axis)
    start = 1.05 * h + 2e-5
    pair = [(-0.5 * start * axis, speed * axis), (0.5 * start * axis, -speed * axis)]
    g = np.arange(4) * 0.3
    fillers = np.stack(np.meshgrid(g, g, g, indexing="ij"), axis=-1).reshape(-1, 3) + [0.6, 0.6, 0.6]
    a, b = sph.PySphSimulation(cfg), sph.PySphSimulation(cfg)
    b.add_particle([0.0, 1e12, 0.0])  # too far to grid: b sums over all pairs
    for sim in (a, b):
        for p in fillers[:30].tolist():
            sim.add_particle(p)
        for x, v in pair:
            sim.add_particle_with_velocity(x.tolist(), v.tolist())
        for p in fillers[30:].tolist():
            sim.add_particle(p)
    n = a.particle_count()
    i = 30  # the first particle of the pair
    closest = math.inf
    for _ in range(300):
        a.step(dt)
        b.step(dt)
        assert np.array_equal(bits(a.get_density_field()), bits(b.get_density_field()[1:]))
        assert np.array_equal(bits(a.all_velocities()), bits(b.all_velocities()[3:]))
        assert np.array_equal(bits(a.all_positions()), bits(b.all_positions()[3:]))
        gap = np.linalg.norm(np.subtract(a.position(i + 1), a.position(i)))
        closest = min(closest, gap)
    assert closest < 0.99 * h and a.particle_count() == n
    assert a.density(i) > a.density(0)  # the pair's own terms are in its sums
