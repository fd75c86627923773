"""Software rasterizer: PyMeshRenderer.render_to_buffer against matplotlib's Agg
renderer drawing the same triangles.

    python benchmarks/raster.py      (installs matplotlib when missing)

A unit sphere from generate_sphere_mesh (16k and 262k triangles) is drawn at
512² and 2048² pixels. quorvindel fits the mesh, lights every vertex, fills
both hemispheres with a depth test and interpolates colours. matplotlib gets
the same screen-space triangles (the fit of render_mesh), sorted far to near
(painter's algorithm in place of the depth buffer) with one flat lit colour
per triangle, as a PolyCollection without antialiasing or edges in a figure
of the same pixel size; its time is canvas.draw() plus reading buffer_rgba.
Setting up the collection and sorting is not timed, nor is building the
PyMeshRenderer. Each figure is the best of a few runs; Mpx/s is megapixels of
image per second.
"""

import time

import numpy as np
from _peers import need

matplotlib = need("matplotlib")
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.collections import PolyCollection  # noqa: E402

from quorvindel import viz  # noqa: E402

MESHES = [(64, 128), (256, 512)]  # 16 384 and 262 144 triangles
SIZES = [512, 2048]
BG = [0, 0, 0, 255]


def best(fn, repeats):
    t = float("inf")
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
    return t


def matplotlib_scene(vertices, indices, size):
    v = np.asarray(vertices).reshape(-1, 3)
    tri = np.asarray(indices).reshape(-1, 3)
    m = np.abs(v[:, :2]).max()
    sx = size * (v[:, 0] / m * 0.4 + 0.5)
    sy = size * (v[:, 1] / m * 0.4 + 0.5)  # matplotlib's y axis points up
    polys = np.stack([sx[tri], sy[tri]], axis=-1)
    p = v[tri]
    n = np.cross(p[:, 1] - p[:, 0], p[:, 2] - p[:, 0])
    n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-300)
    light = np.full(3, 1 / np.sqrt(3))
    shade = np.clip(0.15 + np.maximum(n @ light, 0.0), 0.0, 1.0)
    colors = np.column_stack([0.8 * shade, 0.8 * shade, 0.8 * shade, np.ones_like(shade)])
    order = np.argsort(-p[:, :, 2].mean(axis=1))  # far (large z) first
    fig = plt.figure(figsize=(size / 100, size / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ax.set_xlim(0, size)
    ax.set_ylim(0, size)
    ax.add_collection(
        PolyCollection(polys[order], facecolors=colors[order], edgecolors="none", antialiased=False)
    )
    return fig


def main():
    print(f"{'triangles':>10} {'image':>10} {'quorvindel ms':>14} {'Mpx/s':>8} "
          f"{'matplotlib ms':>14} {'Mpx/s':>8} {'speed-up':>9}")
    for lat, lon in MESHES:
        vertices, _, indices = viz.generate_sphere_mesh(1.0, lat, lon)
        renderer = viz.PyMeshRenderer(vertices, indices, viz.PyMaterial.silver())
        for size in SIZES:
            buf = renderer.render_to_buffer(size, size, BG)
            assert len(buf) == size * size * 4
            tq = best(lambda: renderer.render_to_buffer(size, size, BG), 5)
            fig = matplotlib_scene(vertices, indices, size)

            def draw():
                fig.canvas.draw()
                return np.asarray(fig.canvas.buffer_rgba())

            assert draw().shape == (size, size, 4)
            tm = best(draw, 2)
            plt.close(fig)
            mpx = size * size / 1e6
            print(f"{len(indices) // 3:>10} {f'{size}x{size}':>10} {tq * 1e3:>14.1f} {mpx / tq:>8.1f} "
                  f"{tm * 1e3:>14.1f} {mpx / tm:>8.1f} {tm / tq:>8.1f}x")


if __name__ == "__main__":
    main()
