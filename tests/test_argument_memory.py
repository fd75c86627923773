"""An argument too large to convert raises MemoryError instead of ending the
process. Each case runs in a child process of its own: either its address
space is limited to what it already uses plus a small margin, after its input
has been built, so that converting the input needs more than the margin; or,
with no limit at all, its input is small but converts to more than the machine
holds, and the conversion must refuse it before allocating anything."""
import os
import subprocess
import sys
import textwrap
import time

import pytest

# AddressSanitizer reserves terabytes of address space at start-up: a limit on
# it cannot be set in an instrumented process.
no_asan = pytest.mark.skipif(
    "libasan" in os.environ.get("LD_PRELOAD", ""), reason="address-space limit under AddressSanitizer"
)

N = 4_000_000  # elements: the smallest conversion below needs 32 MB
MARGIN = 16 << 20

CHILD = textwrap.dedent(
    """
    import resource, sys
    import numpy as np
    import quorvindel
    from quorvindel import NavMesh, RollbackBuffer, constraints, geometry, io, world

    N = {n}
    x = {build}

    def vm_size():
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024

    limit = vm_size() + {margin}
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    try:
        {call}
    except MemoryError:
        print("MemoryError")
    else:
        print("converted")
    """
)

CASES = [
    # numbers
    ("[0.0] * N", "io.PyCsvWriter('t').write_row(x)", "numbers-list"),
    ("np.zeros(N)", "io.PyCsvWriter('t').write_row(x)", "numbers-array"),
    ("[0.0] * N", "io.PyTrajectoryWriter('t', 'XYZ').add_frame_typed(0, 0.0, [], [], x)", "numbers-optional"),
    ("[[0.0]] * N", "setattr(io.PyCsvWriter('t'), 'buffer', x)", "numbers-nested"),
    ("np.zeros((N, 2))", "setattr(io.PyCsvWriter('t'), 'buffer', x)", "numbers-nested-array"),
    ("[7] * N", "setattr(constraints.PyIsland(0), 'bodies', x)", "integers-list"),
    # A sequence other than a list or tuple is copied into one first.
    ("range(N)", "io.PyCsvWriter('t').write_row(x)", "numbers-range"),
    ("range(N)", "RollbackBuffer(2).push_frame(0, x, {})", "integers-range"),
    # points
    ("[[0.0, 0.0, 0.0]] * N", "world.PyConvexHull(x)", "points-list"),
    ("np.zeros((N, 3))", "world.PyConvexHull(x)", "points-array"),
    ("[[0.0, 0.0, 0.0]] * N", "geometry.py_compute_aabb(x)", "points-lenient"),
    ("np.zeros((N, 3))", "geometry.py_compute_aabb(x)", "points-lenient-array"),
    ("[[0, 1, 2]] * N", "NavMesh([], x)", "triangles-list"),
    # strings
    ("['C'] * N", "io.PyXyzReader('t').load_data(x, [])", "strings-list"),
    ("'C' * (8 * N)", "io.PyCsvWriter(x)", "string"),
    ("'C' * (8 * N)", "io.PyXyzReader('t').load_data([x], [])", "string-in-list"),
    # bytes
    ("bytes(8 * N)", "RollbackBuffer(2).push_frame(0, x, {})", "bytes"),
    ("np.zeros(8 * N, dtype=np.uint8)", "RollbackBuffer(2).push_frame(0, x, {})", "bytes-array"),
]


@no_asan
@pytest.mark.parametrize("build, call", [c[:2] for c in CASES], ids=[c[2] for c in CASES])
def test_conversion_out_of_memory_raises(build, call):
    script = CHILD.format(n=N, build=build, margin=MARGIN, call=call)
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    child = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env, timeout=120)
    assert (child.returncode, child.stdout.strip()) == (0, "MemoryError"), child.stderr[-2000:]


UNLIMITED_CHILD = textwrap.dedent(
    """
    import numpy as np
    from numpy.lib.stride_tricks import as_strided
    import quorvindel
    from quorvindel import NavMesh, RollbackBuffer, constraints, geometry, io, sph, world

    def zeros(shape, dtype=float):
        # Any number of elements from one: every stride is 0.
        return as_strided(np.zeros(1, dtype=dtype), shape=shape, strides=(0,) * len(shape))

    def peak_rss():
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024

    x = {build}
    before = peak_rss()
    try:
        {call}
    except MemoryError:
        print("MemoryError", peak_rss() - before)
    else:
        print("converted", peak_rss() - before)
    """
)

T = 10**12  # rows of points: 24 TB as doubles
# Each input is at most 16 MB of Python objects or one NumPy element, and asks
# for terabytes.
SIZE_CASES = [
    # rows: the sum of the row lengths
    ("zeros((10**6, 10**6))", "io.PyCsvReader('t').load_data(['a'], x)", "rows-array"),
    ("[[0.0] * 10**6] * 10**6", "io.PyCsvReader('t').load_data(['a'], x)", "rows-list"),
    ("[zeros((10**6,))] * 10**6", "io.PyCsvReader('t').load_data(['a'], x)", "rows-of-arrays"),
    ("[range(10**6)] * 10**6", "io.PyCsvReader('t').load_data(['a'], x)", "rows-of-ranges"),
    # points and (n, 3) rows
    (f"zeros(({T}, 3))", "world.PyConvexHull(x)", "points-array"),
    (f"zeros(({T}, 3))", "sph.PySphSimulation(sph.PySphConfig.water()).add_particles(x)", "positions-array"),
    (f"zeros(({T}, 3))", "geometry.py_compute_aabb(x)", "points-lenient-array"),
    (f"zeros(({T}, 3), dtype=np.int64)", "NavMesh([], x)", "triangles-array"),
    # numbers
    (f"zeros(({T},))", "io.PyCsvWriter('t').write_row(x)", "numbers-array"),
    (f"zeros(({T},), dtype=np.int64)", "setattr(constraints.PyIsland(0), 'bodies', x)", "integers-array"),
    (f"zeros(({8 * T},), dtype=np.uint8)", "RollbackBuffer(2).push_frame(0, x, {})", "bytes-array"),
]


def rss(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


@pytest.mark.parametrize("build, call", [c[:2] for c in SIZE_CASES], ids=[c[2] for c in SIZE_CASES])
def test_conversion_too_large_for_the_machine_raises_before_allocating(build, call):
    script = UNLIMITED_CHILD.format(build=build, call=call)
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    # Without a limit a conversion that grows its result row by row would take
    # the machine's memory: end it well before.
    deadline = time.monotonic() + 120
    try:
        while child.poll() is None:
            if rss(child.pid) > 1 << 30 or time.monotonic() > deadline:
                child.kill()
                break
            time.sleep(0.01)
    except FileNotFoundError:
        pass  # ended between poll() and the read
    out, err = child.communicate()
    result = out.decode().split()
    assert child.returncode == 0 and result[0] == "MemoryError", (child.returncode, out, err[-2000:])
    assert int(result[1]) < 64 << 20
