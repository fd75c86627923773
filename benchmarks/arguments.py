"""Sequence arguments: NumPy arrays against the same data as Python lists.

Each job passes the same numbers once as a NumPy array and once as nested
lists (made beforehand with tolist(), not timed) and times the whole call,
conversion included. The reference is the list call: the ratio list / array
is >= 1 when the array is at least as fast. The first job shows the fixed
cost of reading a small array (the buffer protocol) against a short list.

Run: python benchmarks/arguments.py [repeats]   (needs numpy)
"""
import statistics
import sys
import time

import numpy as np

from quorvindel import NavMesh, geometry, io, sph, world

REPEATS = int(sys.argv[1]) if len(sys.argv) > 1 else 7
rng = np.random.default_rng(0)


def median_spread(fn, arg):
    times = []
    for _ in range(REPEATS):
        t0 = time.perf_counter()
        fn(arg)
        times.append(time.perf_counter() - t0)
    return statistics.median(times), max(times) - min(times)


def add_particles(x):
    sph.PySphSimulation(sph.PySphConfig.water()).add_particles(x)


def write_row(x):
    io.PyCsvWriter("t").write_row(x)


def csv_buffer(x):
    io.PyCsvWriter("t").buffer = x


def convex_hull(x):
    world.PyConvexHull(x)


def aabb(x):
    geometry.py_compute_aabb(x)


def navmesh(x):
    NavMesh([[0, 0, 0], [1, 0, 0], [0, 0, 1]], x)


def aabb_corners_10000(x):
    for _ in range(10_000):
        geometry.PyAabb(x, x)


JOBS = [
    ("geometry.PyAabb (3,) f64 corners, 10000 calls", aabb_corners_10000, np.array([1.0, 2.0, 3.0])),
    ("PySphSimulation.add_particles (200000, 3) f64", add_particles, rng.random((200_000, 3))),
    ("PyCsvWriter.write_row (1000000,) f64", write_row, rng.random(1_000_000)),
    ("PyCsvWriter.buffer (100000, 10) f64", csv_buffer, rng.random((100_000, 10))),
    ("PyCsvWriter.buffer (100000, 10) f32", csv_buffer, rng.random((100_000, 10)).astype(np.float32)),
    ("world.PyConvexHull (200000, 3) f64", convex_hull, rng.random((200_000, 3))),
    ("geometry.py_compute_aabb (200000, 3) f64", aabb, rng.random((200_000, 3))),
    ("NavMesh triangles (200000, 3) int64", navmesh, np.zeros((200_000, 3), dtype=np.int64)),
]

if __name__ == "__main__":
    print(f"{'job':48} {'array ms':>16} {'list ms':>16} {'list/array':>10}")
    for name, fn, array in JOBS:
        lists = array.tolist()
        t_array, s_array = median_spread(fn, array)
        t_list, s_list = median_spread(fn, lists)
        print(f"{name:48} {t_array * 1e3:8.2f} +-{s_array * 1e3:6.2f} {t_list * 1e3:8.2f} +-{s_list * 1e3:6.2f} "
              f"{t_list / t_array:9.1f}x")
