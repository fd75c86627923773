"""sph.PySphConfig and PySphSimulation: presets, particles, accessors and the step."""

import math

import pytest

import quorvindel

sph = quorvindel.sph

H = 0.1
MASS = 0.02
POLY6 = 315.0 / ((H * H) ** 4 * H * 201.06192982974676)


def test_config_has_no_constructor():
    assert quorvindel.sph is sph
    with pytest.raises(TypeError, match=r"cannot create 'sph.PySphConfig' instances"):
        sph.PySphConfig()
    cfg = sph.PySphConfig.gas()
    assert not hasattr(cfg, "h") and not hasattr(cfg, "rest_density")
    assert sph.PySphSimulation.__doc__.startswith("A 3-D weakly-compressible SPH fluid simulation.")
    assert sph.PySphSimulation.__text_signature__ == "(config)"


def test_empty_step_advances_time_and_count(water_sim):
    sim = water_sim()
    sim.step(0.01)
    assert (sim.particle_count(), sim.time(), sim.step_count()) == (0, 0.01, 1)


def test_lone_particle_falls_under_gravity(water_sim):
    sim = water_sim([0.0, 0.0, 0.0])
    assert sim.density(0) == 1000.0  # rest density before any step
    sim.step(1e-3)
    rho = sim.density(0)
    assert rho == pytest.approx(MASS * 315 / (64 * math.pi * H**3), rel=1e-14)
    assert rho == pytest.approx(31.33, abs=5e-3)
    assert sim.get_pressure_field()[0] == pytest.approx(200.0 * (rho / 1000.0 - 1.0), rel=1e-15)
    assert sim.get_pressure_field()[0] == pytest.approx(-193.73, abs=5e-3)
    assert sim.velocity(0) == [0.0, -9.81 * 1e-3, 0.0]
    assert sim.position(0) == [0.0, -9.81 * 1e-3 * 1e-3, 0.0]
    assert (sim.time(), sim.step_count()) == (1e-3, 1)


def test_two_particles_pull_together(water_sim):
    sim = water_sim([0.0, 0.0, 0.0], [0.05, 0.0, 0.0])
    sim.step(1e-3)
    r2 = 0.05 * 0.05
    rho = MASS * POLY6 * (H * H) ** 3 + MASS * POLY6 * (H * H - r2) ** 3
    assert sim.density(0) == sim.density(1) == pytest.approx(rho, rel=1e-14)
    assert sim.density(0) == pytest.approx(44.55, abs=5e-3)
    assert sim.get_pressure_field()[0] == pytest.approx(-191.09, abs=5e-3)
    a0 = [v / 1e-3 for v in sim.velocity(0)]
    a1 = [v / 1e-3 for v in sim.velocity(1)]
    assert a0 == pytest.approx([68.95, -9.81, 0.0], abs=5e-3)
    assert a1 == pytest.approx([-68.95, -9.81, 0.0], abs=5e-3)


def test_particles_at_the_same_place_share_density_but_no_force(water_sim):
    sim = water_sim([0.0, 1.0, 0.0], [0.0, 1.0, 0.0])
    sim.step(1e-3)
    assert sim.density(0) == sim.density(1) == pytest.approx(2 * MASS * POLY6 * (H * H) ** 3, rel=1e-14)
    assert sim.velocity(0) == sim.velocity(1) == [0.0, -9.81 * 1e-3, 0.0]


def test_gas_preset_has_no_gravity():
    sim = sph.PySphSimulation(sph.PySphConfig.gas())
    sim.add_particle_with_velocity([0.0, 0.0, 0.0], [1.0, 0.0, 0.0])
    assert sim.density(0) == 1.2
    sim.step(0.5)
    assert sim.velocity(0) == [1.0, 0.0, 0.0] and sim.position(0) == [0.5, 0.0, 0.0]


def test_negative_dt_runs_backwards(water_sim):
    sim = water_sim([0.0, 0.0, 0.0])
    sim.step(-0.1)
    assert sim.time() == -0.1
    assert sim.velocity(0) == pytest.approx([0.0, 0.981, 0.0])
    assert sim.position(0) == pytest.approx([0.0, -0.0981, 0.0])


def test_adding_particles(water_sim):
    sim = water_sim()
    assert sim.add_particle([1.0, 2.0, 3.0]) == 0
    assert sim.add_particle_with_velocity(pos=[0.0, 0.0, 0.0], vel=(1, 2, 3)) == 1
    assert sim.velocity(1) == [1.0, 2.0, 3.0] and sim.velocity(0) == [0.0, 0.0, 0.0]
    assert sim.add_particles([[0, 0, 1], (0, 0, 2)]) == (2, 4)
    assert sim.add_particles([]) == (4, 4)
    assert isinstance(sim.add_particles([]), tuple)
    assert sim.position(3) == [0.0, 0.0, 2.0]
    assert sim.all_positions() == [1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 2.0]


@pytest.mark.parametrize(
    "positions, error",
    [([[0, 0, 0], [1, 2]], ValueError), ([[0, 0, 0], "abc"], TypeError), ([[0, 0, 0], [1, "x", 2]], TypeError)],
    ids=["short-entry", "str-entry", "non-number"],
)
def test_malformed_particle_lists_add_nothing(positions, error, water_sim):
    sim = water_sim([5.0, 5.0, 5.0])
    with pytest.raises(error):
        sim.add_particles(positions)
    assert sim.particle_count() == 1


def test_out_of_range_indices_and_argument_errors(water_sim):
    sim = water_sim([0, 0, 0], [1, 0, 0], [2, 0, 0])
    assert sim.set_velocity(5, [1.0, 1.0, 1.0]) is None
    assert sim.all_velocities() == [0.0] * 9
    assert sim.position(3) is None and sim.velocity(3) is None and sim.density(3) is None
    sim.set_velocity(2, [0.0, 4.0, 0.0])
    assert sim.velocity(2) == [0.0, 4.0, 0.0]
    with pytest.raises(OverflowError):
        sim.position(-1)
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        sim.add_particle([1.0, 2.0])
    with pytest.raises(TypeError):
        sim.add_particle("abc")
    with pytest.raises(TypeError):
        sph.PySphSimulation(quorvindel.world.PySphConfig.water())
    assert sim.particle_count() == 3


def test_non_finite_values_propagate(water_sim):
    sim = water_sim([0.0, 0.0, 0.0], [float("nan"), 0.0, 0.0])
    sim.step(1e-3)
    assert sim.density(0) == pytest.approx(MASS * POLY6 * (H * H) ** 3)
    assert sim.density(1) == 0.001
    assert all(math.isnan(v) for v in sim.position(1)[:1])
