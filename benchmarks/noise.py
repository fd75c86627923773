"""Value noise throughput: quorvindel against pyfastnoiselite and NumPy.

Work:
  grid  ValueNoise3D.sample_grid_to_numpy on a 128^3 grid (2.1 M samples), with
        a fine step (many samples per lattice cell) and a coarse one (a new cell
        at almost every sample);
  fbm   4-octave fBm at 1 M points: FractalNoise.fbm (one Python call per
        point, the only form the class offers), pyfastnoiselite's vectorised
        gen_from_coords, and NumPy.
Peers: pyfastnoiselite (FastNoiseLite, value noise; a different hash and
float32 arithmetic, so the same kind of work, not the same numbers) and a
vectorised NumPy version of this system's own lattice noise, which is checked
against quorvindel bit for bit. Everything runs on one thread.
Run: python benchmarks/noise.py        (installs pyfastnoiselite when missing)
"""
import os

os.environ.setdefault("OMP_NUM_THREADS", "1")  # pyfastnoiselite may use OpenMP

import time  # noqa: E402

import numpy as np  # noqa: E402

from _peers import need  # noqa: E402
from quorvindel import FractalNoise, ValueNoise3D  # noqa: E402

_fnl = need("pyfastnoiselite.pyfastnoiselite", "pyfastnoiselite")
FastNoiseLite, FractalType, NoiseType = _fnl.FastNoiseLite, _fnl.FractalType, _fnl.NoiseType

N = 128
SEED = 1337
OCTAVES = 4


def best_of(fn, repeat=3):
    best, out = float("inf"), None
    for _ in range(repeat):
        t0 = time.perf_counter()
        out = fn()
        best = min(best, time.perf_counter() - t0)
    return best, out


# ---- the same lattice noise in NumPy ---------------------------------------
def np_value_noise(seed, x, y, z):
    u32 = np.uint32

    def lattice_part(f, prime):
        i = np.clip(np.nan_to_num(f, nan=0.0), -2147483648.0, 2147483647.0).astype(np.int64)
        return i.astype(np.int32).view(u32) * u32(prime)

    fx, fy, fz = np.floor(x), np.floor(y), np.floor(z)
    hx = lattice_part(fx, 0x6B43A9B5)
    hy = lattice_part(fy, 0x9E3779B9)
    hz = lattice_part(fz, 0x517CC1B7)

    def fade(t):
        return ((t * 6.0 + -15.0) * t + 10.0) * (t * t * t)

    sx, sy, sz = fade(x - fx), fade(y - fy), fade(z - fz)

    def value(a, b, c):
        with np.errstate(over="ignore"):
            h = u32(seed) + hx + hy + hz
            if a:
                h = h + u32(0x6B43A9B5)
            if b:
                h = h + u32(0x9E3779B9)
            if c:
                h = h + u32(0x517CC1B7)
            h = (h ^ (h >> u32(16))) * u32(0x45D9F3B7)
        h ^= h >> u32(16)
        return h / 2147483647.5 + -1.0

    def lerp(p, q, u):
        return (q - p) * u + p

    x00 = lerp(value(0, 0, 0), value(1, 0, 0), sx)
    x10 = lerp(value(0, 1, 0), value(1, 1, 0), sx)
    x01 = lerp(value(0, 0, 1), value(1, 0, 1), sx)
    x11 = lerp(value(0, 1, 1), value(1, 1, 1), sx)
    return lerp(lerp(x00, x10, sy), lerp(x01, x11, sy), sz)


def np_grid(seed, origin, step, shape):
    nz, ny, nx = shape
    z = (np.arange(nz, dtype=np.float64) * step[2] + origin[2])[:, None, None]
    y = (np.arange(ny, dtype=np.float64) * step[1] + origin[1])[None, :, None]
    x = (np.arange(nx, dtype=np.float64) * step[0] + origin[0])[None, None, :]
    x, y, z = np.broadcast_arrays(x, y, z)
    return np_value_noise(seed, x, y, z)


def np_fbm(seed, x, y, z, octaves):
    f, a, s = 1.0, 1.0, seed
    total, acc = 0.0, np.zeros_like(x)
    for _ in range(octaves):
        acc = acc + np_value_noise(s, x * f, y * f, z * f) * a
        total += a
        a, f, s = a * 0.5, f * 2.0, (s + 0x9E3779B9) & 0xFFFFFFFF
    return acc / total


# ---- peer --------------------------------------------------------------------
def fnl(fractal):
    n = FastNoiseLite(SEED)
    n.noise_type = NoiseType.NoiseType_Value
    n.frequency = 1.0
    if fractal:
        n.fractal_type = FractalType.FractalType_FBm
        n.fractal_octaves = OCTAVES
        n.fractal_gain = 0.5
        n.fractal_lacunarity = 2.0
    else:
        n.fractal_type = FractalType.FractalType_None
    return n


def row(work, name, seconds, samples, ref=None):
    rate = samples / seconds / 1e6
    ratio = "" if ref is None else f"{ref / seconds:8.2f}x"
    print(f"{work:<22} {name:<34} {seconds * 1e3:10.1f} ms {rate:10.1f} M/s {ratio}")


def main():
    print(f"{'work':<22} {'implementation':<34} {'time':>13} {'samples/s':>14} {'speed vs quorvindel':>10}")
    noise = ValueNoise3D(SEED)
    shape = (N, N, N)
    samples = N * N * N
    for label, step in (("grid 128^3 step 0.05", 0.05), ("grid 128^3 step 1.37", 1.37)):
        origin, steps = (-3.3, 0.7, 10.1), (step, step, step)
        t_q, grid = best_of(lambda: noise.sample_grid_to_numpy(origin, steps, shape))
        row(label, "quorvindel sample_grid_to_numpy", t_q, samples)
        t_np, ref = best_of(lambda: np_grid(SEED, origin, steps, shape), 2)
        assert np.array_equal(grid, ref), "NumPy reference disagrees"
        row(label, "NumPy same lattice (bit-identical)", t_np, samples, t_q)
        z, y, x = np.meshgrid(*(np.arange(N) * step + o for o, step in zip(origin[::-1], steps)), indexing="ij")
        coords = np.ascontiguousarray(np.stack([x.ravel(), y.ravel(), z.ravel()]).astype(np.float32))
        peer = fnl(False)
        t_f, _ = best_of(lambda: peer.gen_from_coords(coords))
        row(label, "pyfastnoiselite gen_from_coords", t_f, samples, t_q)

    count = 1_000_000
    rng = np.random.default_rng(0)
    pts = rng.uniform(-100.0, 100.0, size=(3, count))
    xs, ys, zs = (pts[i].tolist() for i in range(3))
    fbm = FractalNoise(SEED, OCTAVES)

    def q_fbm():
        f = fbm.fbm
        return [f(x, y, z) for x, y, z in zip(xs, ys, zs)]

    t_q, q_out = best_of(q_fbm, 1)
    row("fbm 4 oct, 1M points", "quorvindel FractalNoise.fbm loop", t_q, count)
    t_np, np_out = best_of(lambda: np_fbm(SEED, pts[0], pts[1], pts[2], OCTAVES), 2)
    assert np.array_equal(np.asarray(q_out), np_out), "NumPy fBm disagrees"
    row("fbm 4 oct, 1M points", "NumPy same lattice (bit-identical)", t_np, count, t_q)
    coords = np.ascontiguousarray(pts.astype(np.float32))
    peer = fnl(True)
    t_f, _ = best_of(lambda: peer.gen_from_coords(coords))
    row("fbm 4 oct, 1M points", "pyfastnoiselite gen_from_coords", t_f, count, t_q)


if __name__ == "__main__":
    main()
