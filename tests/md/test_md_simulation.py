import math
import random

import pytest

from quorvindel import md


def config(box=10.0, target=None, cutoff=2.5, sigma=1.0, epsilon=1.0, mass=1.0):
    c = md.PyMdConfig()
    c.box_size, c.cutoff, c.lj_sigma, c.lj_epsilon, c.particle_mass = box, cutoff, sigma, epsilon, mass
    c.target_temperature = target
    return c


def simulation(positions, velocities=None, **kw):
    s = md.PyMdSimulation(config(**kw))
    for i, p in enumerate(positions):
        assert s.add_atom(list(p), 0) == i
        if velocities:
            s.set_velocity(i, list(velocities[i]))
    return s


def lj_reference(pos, box, epsilon=1.0, sigma=1.0, cutoff=2.5):
    """Every pair i < j in lexicographic order, as the simulation sums them."""
    n = len(pos) // 3
    force = [[0.0, 0.0, 0.0] for _ in range(n)]
    t = sigma / cutoff
    t2 = t * t
    sc = t2 * t2 * t2
    shift = 4.0 * epsilon * sc * (sc - 1.0)
    half, rc2, energy = box / 2.0, cutoff * cutoff, 0.0
    for i in range(n):
        for j in range(i + 1, n):
            d = []
            for k in range(3):
                dk = pos[3 * j + k] - pos[3 * i + k]
                if dk > half:
                    dk -= box
                elif dk < -half:
                    dk += box
                d.append(dk)
            r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2]
            if r2 >= rc2 or r2 < 1e-20:
                continue
            sr2 = sigma * sigma / r2
            s6 = sr2 * sr2 * sr2
            f = (2.0 * s6 * s6 - s6) * (24.0 * epsilon / r2)
            for k in range(3):
                force[i][k] -= f * d[k]
                force[j][k] += f * d[k]
            energy += 4.0 * epsilon * s6 * (s6 - 1.0) - shift
    return [c for f in force for c in f], energy


def verlet_reference(pos, vel, box, dt, steps, **lj):
    """Velocity Verlet with wrap, unit mass, no thermostat."""
    force = [0.0] * len(pos)
    energy = 0.0
    for _ in range(steps):
        vel = [v + f * 0.5 * 1.0 * dt for v, f in zip(vel, force)]
        pos = [x + v * dt for x, v in zip(pos, vel)]
        pos = [x - math.floor(x / box) * box for x in pos]
        force, energy = lj_reference(pos, box, **lj)
        vel = [v + f * 0.5 * 1.0 * dt for v, f in zip(vel, force)]
    return pos, vel, energy


@pytest.mark.parametrize(
    "n, box, cutoff, sigma, seed",
    [(200, 9.0, 2.5, 1.0, 1), (240, 7.0, 2.0, 0.9, 2), (180, 12.0, 3.0, 1.1, 3), (60, 6.0, 2.5, 1.0, 4)],
    ids=["dilute", "short-cutoff", "wide-box", "few-atoms"],
)
def test_steps_match_all_pairs_bit_for_bit(n, box, cutoff, sigma, seed):
    rng = random.Random(seed)
    pos = [rng.uniform(0.0, box) for _ in range(3 * n)]
    vel = [rng.gauss(0.0, 1.0) for _ in range(3 * n)]
    s = simulation(
        [pos[3 * i : 3 * i + 3] for i in range(n)],
        [vel[3 * i : 3 * i + 3] for i in range(n)],
        box=box, cutoff=cutoff, sigma=sigma,
    )
    s.run(0.02, 6)
    ref_pos, ref_vel, ref_energy = verlet_reference(pos, vel, box, 0.02, 6, cutoff=cutoff, sigma=sigma)
    assert s.all_positions() == ref_pos
    assert s.all_velocities() == ref_vel
    assert s.potential_energy() == ref_energy


def fcc_lattice(cells, density):
    box = (4 * cells**3 / density) ** (1.0 / 3.0)
    a = box / cells
    basis = [(0, 0, 0), (0.5, 0.5, 0), (0.5, 0, 0.5), (0, 0.5, 0.5)]
    pos = [
        [(x + bx) * a, (y + by) * a, (z + bz) * a]
        for x in range(cells) for y in range(cells) for z in range(cells) for bx, by, bz in basis
    ]
    return pos, box


def test_nve_run_conserves_energy():
    pos, box = fcc_lattice(6, 0.8442)
    rng = random.Random(7)
    vel = [[rng.gauss(0.0, 0.85) for _ in range(3)] for _ in pos]
    mean = [sum(v[k] for v in vel) / len(vel) for k in range(3)]
    vel = [[v[k] - mean[k] for k in range(3)] for v in vel]
    s = simulation(pos, vel, box=box)
    s.step(0.005)
    e0 = s.total_energy()
    energies = []
    for _ in range(20):
        s.run(0.005, 20)
        energies.append(s.total_energy())
    n = s.atom_count()
    assert max(abs(e - e0) for e in energies) / n < 1e-3
    assert 0.3 < s.temperature() < 1.5  # the lattice melted but did not blow up


def test_empty_simulation_steps_time_only():
    s = md.PyMdSimulation(md.PyMdConfig())
    s.step(0.5)
    s.run(0.5, 1)
    assert (s.time(), s.step_count(), s.atom_count()) == (1.0, 2, 0)
    assert (s.temperature(), s.potential_energy(), s.total_energy()) == (0.0, 0.0, 0.0)
    ke = s.kinetic_energy()
    assert ke == 0.0 and math.copysign(1.0, ke) == -1.0
    assert s.all_positions() == s.all_velocities() == []


def test_single_atom_is_rescaled_to_the_target():
    s = simulation([[1.0, 1.0, 1.0]], [[1.0, 0.0, 0.0]], target=2.0)
    s.step(0.01)
    assert s.potential_energy() == 0.0
    assert s.temperature() == pytest.approx(2.0, rel=1e-14)
    assert s.velocity(0)[1:] == [0.0, 0.0]


def shift(cutoff=2.5):
    return 4.0 * (cutoff**-12 - cutoff**-6)


def test_pair_at_the_potential_minimum():
    r = 2.0 ** (1.0 / 6.0)
    s = simulation([[1.0, 1.0, 1.0], [1.0 + r, 1.0, 1.0]])
    s.step(0.0)
    assert s.potential_energy() == pytest.approx(-1.0 - shift(), rel=1e-14)
    assert s.potential_energy() == pytest.approx(-0.98368, abs=1e-5)
    assert max(map(abs, s.all_velocities())) == 0.0  # dt = 0: no kick at all


@pytest.mark.parametrize(
    "r, interacts",
    [(2.5, False), (2.5 + 1e-9, False), (2.5 - 1e-9, True), (1.5, True)],
    ids=["at-cutoff", "beyond", "just-inside", "inside"],
)
def test_cutoff(r, interacts):
    s = simulation([[2.0, 5.0, 5.0], [2.0 + r, 5.0, 5.0]])
    s.step(0.001)
    assert (s.potential_energy() != 0.0) == interacts
    assert (s.velocity(0)[0] != 0.0) == interacts
    if interacts:
        s6 = r**-6
        assert s.potential_energy() == pytest.approx(4.0 * s6 * (s6 - 1.0) - shift(), rel=1e-9, abs=1e-15)


def test_minimum_image_pairs_across_the_box():
    across = simulation([[0.2, 5.0, 5.0], [9.7, 5.0, 5.0]])
    inside = simulation([[5.0, 5.0, 5.0], [5.5, 5.0, 5.0]])
    for s in (across, inside):
        s.step(0.0)
    assert across.potential_energy() == pytest.approx(inside.potential_energy(), rel=1e-12)
    assert across.potential_energy() > 0.0


def test_first_half_kick_uses_no_force():
    r, dt = 1.1, 0.01
    s = simulation([[3.0, 3.0, 3.0], [3.0 + r, 3.0, 3.0]])
    s.step(dt)
    s6 = r**-6
    f = (2.0 * s6 * s6 - s6) * 24.0 / (r * r) * r  # repulsive along x
    # Atoms at rest do not move in the drift; only the second half-kick acts.
    assert s.position(1) == [3.0 + r, 3.0, 3.0]
    assert s.velocity(1)[0] == pytest.approx(0.5 * f * dt, rel=1e-12)
    assert s.velocity(0)[0] == -s.velocity(1)[0]


def test_drift_wraps_into_the_box():
    s = simulation([[9.99, 5.0, -0.5]], [[0.02, 0.0, 0.0]])
    s.set_thermostat(False)
    s.step(1.0)
    x, y, z = s.position(0)
    assert x == pytest.approx(0.01, abs=1e-12) and y == 5.0 and z == 9.5


@pytest.mark.parametrize("box", [math.inf, -10.0, 0.0], ids=["infinite", "negative", "zero"])
def test_box_without_periodic_images(box):
    # A box size that is not finite and positive wraps nothing and pairs atoms
    # at their plain distance (an infinite box would otherwise give x - 0*inf = NaN).
    s = simulation([[-20.0, 0.0, 0.0], [-19.0, 0.0, 0.0]], [[1.0, 0.0, 0.0], [1.0, 0.0, 0.0]], box=box)
    plain = simulation([[5.0, 5.0, 5.0], [6.0, 5.0, 5.0]], [[1.0, 0.0, 0.0], [1.0, 0.0, 0.0]], box=50.0)
    for sim in (s, plain):
        sim.step(0.001)
    assert s.position(0)[0] == pytest.approx(-20.0 + 0.001, rel=1e-12)
    assert s.potential_energy() == plain.potential_energy()
    assert s.velocity(0) == plain.velocity(0)


def test_thermostat_switches_and_targets():
    moving = [[1.0, 0.0, 0.0], [0.0, -1.0, 0.0]]
    s = simulation([[1.0, 1.0, 1.0], [5.0, 5.0, 5.0]], moving, target=1.2)
    assert s.thermostat_active()
    s.set_thermostat(False)
    s.step(0.01)
    assert s.temperature() == pytest.approx(1.0 / 3.0)
    s.set_thermostat(True)
    s.step(0.01)
    assert s.temperature() == pytest.approx(1.2)
    s.set_target_temperature(-5.0)
    s.step(0.01)
    assert s.all_velocities() == [0.0] * 6
    s.set_target_temperature(3.0)
    s.step(0.01)  # atoms at rest stay at rest
    assert s.all_velocities() == [0.0] * 6


def test_target_set_on_an_nve_configuration():
    s = simulation([[1.0, 1.0, 1.0]], [[0.0, 2.0, 0.0]])
    s.step(0.01)
    assert s.velocity(0) == [0.0, 2.0, 0.0]
    s.set_target_temperature(math.nan)
    s.step(0.01)
    assert s.velocity(0) == [0.0, 0.0, 0.0]


@pytest.mark.parametrize("target", [-1.0, math.nan], ids=["negative", "nan"])
def test_configured_target_that_is_not_positive_stops_the_atoms(target):
    # The configuration stores any target; the rescale reads one that is not
    # positive as 0.0 (as set_target_temperature stores it) instead of taking
    # the square root of a negative ratio.
    s = simulation([[1.0, 1.0, 1.0]], [[1.0, 2.0, 0.0]], target=target)
    s.step(0.01)
    assert s.velocity(0) == [0.0, 0.0, 0.0]


def test_indices_and_short_lists():
    s = simulation([[1.0, 2.0, 3.0]])
    s.set_velocity(0, [1.0, 2.0])
    s.set_velocity(1, [1.0, 2.0, 3.0])
    assert s.velocity(0) == [0.0, 0.0, 0.0]
    assert s.position(1) is None and s.velocity(1) is None
    assert s.add_atom([4.0], 3) == 1 and s.position(1) == [0.0, 0.0, 0.0]
    assert s.add_atom([11.0, 12.0, 13.0, 14.0], 0) == 2 and s.position(2) == [11.0, 12.0, 13.0]
    with pytest.raises(OverflowError):
        s.position(-1)
    with pytest.raises(OverflowError):
        s.run(0.1, -1)
    with pytest.raises(TypeError):
        s.set_velocity(0, "xyz")


def test_config_is_copied_in():
    c = config(box=10.0)
    s = md.PyMdSimulation(c)
    c.box_size = 1.0
    s.add_atom([9.0, 9.0, 9.0], 0)
    s.set_velocity(0, [0.5, 0.0, 0.0])
    s.set_thermostat(False)
    s.step(1.0)
    assert s.position(0) == [9.5, 9.0, 9.0]
