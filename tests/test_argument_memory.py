"""An argument too large to convert raises MemoryError instead of ending the
process. Each case runs in a child whose address space is limited to what it
already uses plus a small margin, after its input has been built: converting
the input then needs more than the margin."""
import os
import subprocess
import sys
import textwrap

import pytest

# AddressSanitizer reserves terabytes of address space at start-up: a limit on
# it cannot be set in an instrumented process.
pytestmark = pytest.mark.skipif(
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


@pytest.mark.parametrize("build, call", [c[:2] for c in CASES], ids=[c[2] for c in CASES])
def test_conversion_out_of_memory_raises(build, call):
    script = CHILD.format(n=N, build=build, margin=MARGIN, call=call)
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    child = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env, timeout=120)
    assert (child.returncode, child.stdout.strip()) == (0, "MemoryError"), child.stderr[-2000:]
