"""Sizes and counts from Python: a huge value ends in a Python exception (or a
result that reserves nothing) within a second, never in a crash or a hang."""
import time

import pytest

import quorvindel as q

HUGE = [2**32, 2**40, 2**63]
ERRORS = (ValueError, OverflowError, MemoryError)


def heightfield(n):
    return q.geometry.PyHeightfield(n, n, 1.0, 1.0, 1.0)


def rope(n):
    return q.Rope([0.0, 0.0, 0.0], n, 0.1, 1.0)


def lbm_2d(n):
    return q.lbm.PyLbmSimulation(q.lbm.PyLbmConfig(n, n, 0.1))


def lbm_3d(n):
    return q.lbm.PyLbm3dSimulation(q.lbm.PyLbm3dConfig(n, n, n, 0.1))


def world_lbm(n):
    return q.world.PyLbmGrid(q.world.PyLbmConfig(n, n, 0.1))


def sph_block(n):
    return q.sph.PySphSimulation(q.sph.PySphConfig.water()).add_particle_block([0.0, 0.0, 0.0], n, n, n, 0.01)


def world_sph_block(n):
    return q.world.PySphSim(q.world.PySphConfig.water()).add_particle_block([0.0, 0.0, 0.0], n, n, n, 0.01)


def noise_grid(n):
    return q.ValueNoise3D(1).sample_grid_to_numpy((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (n, n, n))


def collision_bins(n):
    return q.analytics.PyCollisionStats(n, 1.0)


def truss(n):
    return q.world.PyFemAssembly(n)


def fem_rectangle(n):
    return q.fem.PyFemMesh().build_rectangle([0.0, 0.0, 1.0, 1.0], [n, n], 0, 1.0)


def step_response(n):
    return q.constraints.PyControlSystem.first_order_lag(0.5).step_response(0.01, n)


def render(n):
    verts, _normals, idx = q.viz.generate_box_mesh([1.0, 1.0, 1.0])
    renderer = q.viz.PyMeshRenderer(verts, idx, q.viz.PyMaterial.red())
    return renderer.render_to_buffer(n, n, [0, 0, 0, 255])


def sphere_mesh(n):
    return q.viz.generate_sphere_mesh(1.0, n, n)


MUST_REFUSE = [heightfield, rope, lbm_2d, lbm_3d, world_lbm, sph_block, world_sph_block, noise_grid, collision_bins, truss, fem_rectangle, step_response,
               render, sphere_mesh]


@pytest.mark.parametrize("n", HUGE)
@pytest.mark.parametrize("make", MUST_REFUSE, ids=lambda f: f.__name__)
def test_huge_sizes_are_refused_quickly(make, n):
    t0 = time.perf_counter()
    with pytest.raises(ERRORS):
        make(n)
    assert time.perf_counter() - t0 < 1.0


def capacities():
    yield lambda n: q.TelemetrySession(n)
    yield lambda n: q.SnapshotManager(n)
    yield lambda n: q.RollbackBuffer(n)
    yield lambda n: q.analytics.PyPhysicsAnalytics(n)
    yield lambda n: q.analytics.PyEnergyTracker(n, 0.5)
    yield lambda n: q.analytics.PySleepStats(n)
    yield lambda n: q.analytics.PyPerformanceTracker(n)
    yield lambda n: q.vehicle.PyTelemetry(n)


@pytest.mark.parametrize("n", HUGE)
@pytest.mark.parametrize("make", list(capacities()))
def test_capacities_reserve_nothing(make, n):
    # A capacity is a bound, not an allocation: any value up to 2**64 - 1 works.
    t0 = time.perf_counter()
    make(n)
    assert time.perf_counter() - t0 < 1.0
