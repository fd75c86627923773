"""Mesh tools: surface reconstruction, marching cubes and mesh booleans.

- PyPointCloud.poisson_reconstruct_res on points sampled on a unit sphere
  (2k and 10k points, resolutions 32 and 64);
- marching cubes alone on a 256^3 field against skimage.measure.marching_cubes
  on the same field (the extractor is core code without a Python face, so a
  small C++ driver, benchmarks/mesh_marching_cubes.cpp, is compiled and timed);
- PyCsg.union of two icospheres of 1,280 and 5,120 triangles, as winding-number
  evaluations per second (every centroid of one mesh against every triangle of
  the other, both ways).

The driver links the core library built by CMake (a core-only build in
build/bench-core, made by the first run of mc, see _peers.core_driver), so it
follows the core's own source lists.

Run: python benchmarks/mesh.py [csg] [mc] [recon]   (mc needs a C++ compiler, g++
through apt-get if none; CMake, Ninja and scikit-image come from pip when missing)
"""
import math
import os
import random
import subprocess
import sys
import tempfile
import time

import numpy as np

from quorvindel import geometry
from _peers import core_driver, need


def timed(fn, repeat):
    best = float("inf")
    for _ in range(repeat):
        t0 = time.perf_counter()
        out = fn()
        best = min(best, time.perf_counter() - t0)
    return best, out


def sphere_points(n, seed=1):
    rng = random.Random(seed)
    pts = []
    for _ in range(n):
        z = rng.uniform(-1, 1)
        t = rng.uniform(0, 2 * math.pi)
        r = math.sqrt(1 - z * z)
        pts.append([r * math.cos(t), r * math.sin(t), z])
    return pts


def reconstruction():
    print("Reconstruction (PyPointCloud.poisson_reconstruct_res, unit sphere)")
    print(f"  {'points':>7} {'res':>4} {'seconds':>9} {'triangles':>10}")
    for n in (2000, 10000):
        cloud = geometry.PyPointCloud.from_points(sphere_points(n))
        for res in (32, 64):
            t, mesh = timed(lambda: cloud.poisson_reconstruct_res(res), 1)
            print(f"  {n:>7} {res:>4} {t:9.3f} {mesh.triangle_count():>10}")


def marching_cubes(n=256):
    sk_marching_cubes = need("skimage.measure", "scikit-image").marching_cubes
    exe = core_driver("mesh_marching_cubes.cpp")

    # A bumpy sphere: a surface with every kind of cube case, not a plane.
    ax = np.arange(n + 1, dtype=np.float64)
    z, y, x = np.meshgrid(ax, ax, ax, indexing="ij")
    c = n / 2
    field = np.sqrt((x - c) ** 2 + (y - c) ** 2 + (z - c) ** 2) - 0.35 * n
    field += 4.0 * np.sin(x * 0.21) * np.sin(y * 0.17) * np.sin(z * 0.13)
    field = np.ascontiguousarray(field)  # x fastest, as the grid stores it

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "field.bin")
        field.tofile(path)
        out = subprocess.run([exe, path, str(n), "3"], check=True, capture_output=True, text=True).stdout.split()
    ours, verts, tris = float(out[0]), int(out[1]), int(out[2])
    theirs, (sk_verts, sk_faces, _, _) = timed(lambda: sk_marching_cubes(field, level=0.0), 3)
    print(f"Marching cubes alone, {n}^3 cells, level 0")
    print(f"  quorvindel: {ours:7.3f} s  {tris:>8} triangles, {verts:>8} vertices (one per cube edge use)")
    print(f"  skimage:    {theirs:7.3f} s  {len(sk_faces):>8} triangles, {len(sk_verts):>8} vertices (shared)")
    print(f"  ratio quorvindel / skimage: {ours / theirs:.2f}")


def icosphere(subdivisions, radius=1.0, centre=(0.0, 0.0, 0.0)):
    t = (1 + math.sqrt(5)) / 2
    verts = [[-1, t, 0], [1, t, 0], [-1, -t, 0], [1, -t, 0], [0, -1, t], [0, 1, t],
             [0, -1, -t], [0, 1, -t], [t, 0, -1], [t, 0, 1], [-t, 0, -1], [-t, 0, 1]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    verts = [[c / math.sqrt(sum(x * x for x in v)) for c in v] for v in verts]
    for _ in range(subdivisions):
        cache = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                m = [(p + q) / 2 for p, q in zip(verts[a], verts[b])]
                ln = math.sqrt(sum(x * x for x in m))
                verts.append([x / ln for x in m])
                cache[key] = len(verts) - 1
            return cache[key]

        new = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            new += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = new
    pts = [[radius * v[i] + centre[i] for i in range(3)] for v in verts]
    return geometry.PyTriangleMesh.from_raw(pts, [i for f in faces for i in f])


def csg():
    a = icosphere(3, 1.0)
    b = icosphere(4, 1.0, (0.7, 0.2, 0.1))
    ta, tb = a.triangle_count(), b.triangle_count()
    evals = 2 * ta * tb
    t, out = timed(lambda: geometry.PyCsg.union(a, b), 3)
    print(f"PyCsg.union, spheres of {ta} and {tb} triangles (overlapping)")
    print(f"  {t * 1e3:8.1f} ms, {evals} winding-number evaluations, {evals / t / 1e6:.1f} M evaluations/s, "
          f"{out.triangle_count()} triangles out")


if __name__ == "__main__":
    parts = sys.argv[1:] or ["csg", "mc", "recon"]
    if "csg" in parts:
        csg()
    if "mc" in parts:
        marching_cubes()
    if "recon" in parts:
        reconstruction()
