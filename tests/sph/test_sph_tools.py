"""PySphSimulation neighbour, smoothing-length and surface queries, bulk editing and aggregates."""

import math

import pytest


@pytest.fixture
def line(water_sim):
    """Three particles one unit apart along x."""
    return water_sim([0, 0, 0], [1, 0, 0], [2, 0, 0])


def test_neighbors_compare_squared_distances_inclusively(water_sim):
    sim = water_sim([0, 0, 0], [0, 0, 0], [1, 0, 0], [0, 3, 4])
    assert sim.neighbors(0, 0.0) == [1]
    assert sim.neighbors(0, -1.0) == [1, 2]  # only r^2 is compared
    assert sim.neighbors(0, 5.0) == [1, 2, 3]  # exactly at the radius
    assert sim.neighbor_count(0, 5.0) == 3
    assert sim.neighbors(3, 0.5) == [] and sim.neighbor_count(3, 0.5) == 0
    assert sim.neighbors(4, 1.0) is None and sim.neighbor_count(4, 1.0) is None


def test_closest_neighbor_and_adaptive_lengths_on_a_line(water_sim, line):
    sim = line
    assert sim.closest_neighbor(1) == (1 - 1, 1.0)  # the lower of two equally near
    assert isinstance(sim.closest_neighbor(1), tuple)
    assert sim.closest_neighbor(2) == (1, 1.0)
    assert sim.closest_neighbor(3) is None
    assert water_sim([1, 1, 1]).closest_neighbor(0) is None
    assert sim.adaptive_h(1, 2) == 1.0
    assert sim.adaptive_h(0, 2) == 2.0
    assert sim.adaptive_h(1, 3) is None
    assert sim.adaptive_h(7, 1) is None
    assert sim.global_adaptive_h(1) == 1.0


def test_global_adaptive_h_takes_the_upper_median(water_sim):
    # k = 1 gives each particle's nearest distance: 1, 1, 2, 4 -> position 2.
    sim = water_sim([0, 0, 0], [1, 0, 0], [3, 0, 0], [7, 0, 0])
    assert sim.global_adaptive_h(1) == 2.0
    assert sim.global_adaptive_h(3) == 7.0  # 7, 6, 4, 7 sorted: 4, 6, 7, 7
    assert sim.global_adaptive_h(4) is None


@pytest.mark.parametrize("k", [1, 5, 2**64 - 1])
def test_global_adaptive_h_needs_two_particles(k, water_sim):
    assert water_sim([0, 0, 0]).global_adaptive_h(k) is None
    assert water_sim().global_adaptive_h(k) is None


def test_k_of_zero_has_no_kth_distance(line):
    sim = line
    assert sim.adaptive_h(0, 0) is None
    assert sim.global_adaptive_h(0) is None


def test_surface_detection_counts_neighbours_within_r(water_sim, line):
    sim = line
    assert sim.detect_surface_particles(1.0, 0) == [False, False, False]
    assert sim.detect_surface_particles(1.0, 2) == [True, False, True]
    assert sim.detect_surface_particles(1.0, 4) == [True, True, True]
    assert sim.surface_particle_indices(1.0, 2) == [0, 2]
    assert water_sim().detect_surface_particles(1.0, 3) == []


def test_surface_detection_of_a_block_matches_neighbor_counts(water_sim):
    # Large enough for the grid-built neighbour lists.
    sim = water_sim()
    sim.add_particle_block([0.0, 0.0, 0.0], 6, 5, 4, 0.05)
    for r in (0.05, 0.0707, 0.1):
        flags = sim.detect_surface_particles(r, 6)
        want = [sim.neighbor_count(i, r) < 6 for i in range(sim.particle_count())]
        assert flags == want
        assert sim.surface_particle_indices(r, 6) == [i for i, f in enumerate(want) if f]


def test_add_particle_block_order(water_sim):
    sim = water_sim()
    assert sim.add_particle_block([0, 0, 0], 2, 1, 2, 0.5) is None
    assert sim.all_positions() == [0.0, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0.0, 0.5]
    assert sim.get_density_field() == [1000.0] * 4 and sim.get_pressure_field() == [0.0] * 4
    sim.add_particle_block([1, 1, 1], 3, 0, 3, 0.5)
    sim.add_particle_block([1, 1, 1], 1, 1, 1, -2.0)
    assert sim.particle_count() == 5 and sim.position(4) == [1.0, 1.0, 1.0]


@pytest.mark.parametrize("counts", [(2**32, 2**32, 2**32), (2**40, 2**40, 1)])
def test_huge_blocks_are_refused_before_anything_is_added(counts, water_sim):
    sim = water_sim([0, 0, 0])
    with pytest.raises((MemoryError, ValueError)):
        sim.add_particle_block([0, 0, 0], *counts, 0.1)
    assert sim.particle_count() == 1


def test_remove_below_y_keeps_survivors_in_order(water_sim):
    sim = water_sim([0, -1, 0], [0, 0, 0], [0, 1, 0], [0, float("nan"), 0])
    sim.set_velocity(1, [1.0, 0.0, 0.0])
    sim.set_velocity(2, [2.0, 0.0, 0.0])
    sim.step(0.0)
    rho, p = sim.get_density_field(), sim.get_pressure_field()
    assert sim.remove_below_y(0.0) == 2
    assert sim.particle_count() == 2
    assert sim.all_positions() == [0.0, 0.0, 0.0, 0.0, 1.0, 0.0]
    assert sim.all_velocities()[0::3] == [1.0, 2.0]
    assert sim.get_density_field() == rho[1:3] and sim.get_pressure_field() == p[1:3]


def test_clamp_velocities(water_sim):
    sim = water_sim([0, 0, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0])
    sim.set_velocity(0, [0.5, 0.0, 0.0])
    sim.set_velocity(1, [3.0, 4.0, 0.0])
    sim.set_velocity(2, [1e-15, 0.0, 0.0])
    sim.clamp_velocities(1.0)
    assert sim.velocity(0) == [0.5, 0.0, 0.0]
    assert sim.velocity(1) == pytest.approx([0.6, 0.8, 0.0], rel=1e-15)
    sim.clamp_velocities(-2.0)  # reverses every moving particle
    assert sim.velocity(0) == pytest.approx([-2.0, 0.0, 0.0])
    assert sim.velocity(1) == pytest.approx([-1.2, -1.6, 0.0])
    assert sim.velocity(2) == [1e-15, 0.0, 0.0]  # never scaled at or below 1e-15
    assert sim.velocity(3) == [0.0, 0.0, 0.0]


def test_global_impulse_and_aggregates(water_sim):
    sim = water_sim([0, 0, 0], [2, 0, 0], [1, 3, -1])
    sim.apply_global_impulse([1.0, 0.0, -2.0])
    sim.set_velocity(2, [0.0, 3.0, 4.0])
    assert sim.particle_aabb() == [0.0, 0.0, -1.0, 2.0, 3.0, 0.0]
    assert sim.center_of_mass() == pytest.approx([1.0, 1.0, -1 / 3])
    assert sim.kinetic_energy() == pytest.approx(0.5 * 0.02 * (5 + 5 + 25))
    assert sim.total_momentum() == pytest.approx([0.02 * 2, 0.02 * 3, 0.02 * (-4 + 4)])
    assert sim.max_speed() == 5.0
    assert (sim.max_density(), sim.min_density(), sim.mean_density(), sim.density_variance()) == (1000.0, 1000.0, 1000.0, 0.0)
    sim.step(1e-3)
    rho = sim.get_density_field()
    mean = sum(rho) / 3
    assert sim.max_density() == max(rho) and sim.min_density() == min(rho)
    assert sim.mean_density() == mean
    assert sim.density_variance() == pytest.approx(sum((r - mean) ** 2 for r in rho) / 3)


def test_aggregates_of_an_empty_simulation(water_sim):
    sim = water_sim()
    ke = sim.kinetic_energy()
    assert ke == 0.0 and math.copysign(1.0, ke) == -1.0
    assert sim.max_density() == -math.inf and sim.min_density() == math.inf
    assert sim.particle_aabb() is None
    assert sim.center_of_mass() == [0.0, 0.0, 0.0] and sim.total_momentum() == [0.0, 0.0, 0.0]
    assert (sim.max_speed(), sim.mean_density(), sim.density_variance()) == (0.0, 0.0, 0.0)
    assert sim.all_positions() == [] and sim.get_pressure_field() == []


def test_aggregates_skip_nan(water_sim):
    sim = water_sim([0, 0, 0], [float("nan"), 1, 0])
    sim.set_velocity(1, [float("nan"), 0.0, 0.0])
    sim.set_velocity(0, [0.0, 2.0, 0.0])
    assert sim.max_speed() == 2.0
    assert sim.particle_aabb() == [0.0, 0.0, 0.0, 0.0, 1.0, 0.0]
