"""Sizes and counts from Python: a huge value ends in a Python exception (or a
result that reserves nothing) within a second, never in a crash or a hang."""
import json
import os
import subprocess
import sys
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


# Requests of one to a few GiB, each refused under a limit of 1 GiB above what
# the process holds. Several allocate more than one buffer, each of which fits
# under the limit alone: the guard must refuse them before the first buffer is
# zero-filled.
LIMITED_REQUESTS = {
    "collision_bins": 2**31,  # 16 GiB of histogram bins
    "lbm_2d": 3300,  # two population buffers of 0.78 GB
    "lbm_3d": 170,  # two population buffers of 0.75 GB
    "world_lbm": 3300,
    "truss": 2**25,  # four vectors of 0.8 GB
    "heightfield": 20000,
    "noise_grid": 700,
    "sph_block": 300,
    "world_sph_block": 300,
    "fem_rectangle": 10000,
    "step_response": 2**28,
    "rope": 2**25,
    "render": 11000,  # 0.48 GB of colour and 0.97 GB of depth
    "sphere_mesh": 6000,
}

# Runs in a child: lowers one rlimit to 1 GiB above the current use, then makes
# each request and reports its outcome and how far the peak resident size rose.
LIMITED_CHILD = r"""
import json, resource, sys

def status(key):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024

import test_sizes

name, requests = sys.argv[1], json.loads(sys.argv[2])
limit = getattr(resource, name)
in_use = status("VmSize" if name == "RLIMIT_AS" else "VmData")
hard = resource.getrlimit(limit)[1]
soft = in_use + (1 << 30) if hard == resource.RLIM_INFINITY else min(in_use + (1 << 30), hard)
resource.setrlimit(limit, (soft, hard))
out = {}
for factory, n in requests.items():
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # restart the peak resident size from the current one
    peak = status("VmHWM")
    try:
        getattr(test_sizes, factory)(n)
        outcome = "returned"
    except Exception as e:
        outcome = type(e).__name__
    out[factory] = [outcome, status("VmHWM") - peak]
print(json.dumps(out))
"""


@pytest.fixture(scope="module", params=["RLIMIT_AS", "RLIMIT_DATA"])
def limited_outcomes(request):
    if "libasan" in os.environ.get("LD_PRELOAD", ""):
        pytest.skip("the sanitizer runtime maps terabytes of shadow memory, past any address-space limit")
    if not os.path.exists("/proc/self/clear_refs"):
        pytest.skip("needs Linux /proc")
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join([os.path.dirname(__file__)] + sys.path)
    run = subprocess.run([sys.executable, "-c", LIMITED_CHILD, request.param, json.dumps(LIMITED_REQUESTS)],
                         env=env, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    return json.loads(run.stdout)


@pytest.mark.parametrize("factory", LIMITED_REQUESTS)
def test_process_limits_bound_the_guard(limited_outcomes, factory):
    # MemoryError before memory is touched, instead of filling the allowance
    # (or, under a cgroup limit, being killed by the OOM killer).
    outcome, peak_rise = limited_outcomes[factory]
    assert outcome == "MemoryError"
    assert peak_rise < 64 << 20
