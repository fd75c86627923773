"""Lattice Boltzmann steps against a vectorised NumPy step of the same scheme
and against the memory bandwidth measured in the same run: a D2Q9 lid-driven
cavity (PyLbmSimulation) and a D3Q19 channel (PyLbm3dSimulation, body force,
walls on two faces).

    taskset -c 3 python benchmarks/lbm.py
    taskset -c 3 python benchmarks/lbm.py --lattice d2q9 \
        --grids 2040x2040,2048x2040,2056x2040 --periodic

Pin the run to one core (taskset): every figure is single-threaded.
--grids takes groups of sizes (N, NxM for D2Q9, N or NxMxK for D3Q19); the
middle size of a group of three is compared with the two around it.
--periodic drops the walls and the lid: a fully periodic grid driven by a
body force (no NumPy reference). MLUPS =
million lattice (cell) updates per second, the median of several timed runs
of whole steps through Python, with their spread.

Bytes per cell update. The step is one pass over the grid: it reads the 9
(D3Q19: 19) populations of every cell and writes 9 (19). The ideal one-pass
figure is 144 (304) bytes: each written line is not read first. The step moves
exactly that once a population buffer exceeds 48 MiB and its rows fill whole
cache lines (padded when that costs at most an eighth more), because it then
writes past the caches with streaming stores (with AVX2 or AVX-512 packs); a
smaller grid writes through the caches, which read every written line first
(write allocate), so when it comes from memory it moves 216 (456) bytes. Both are printed with the share
of the measured bandwidth they reach (MLUPS x bytes / bandwidth).

Bandwidth references, each sampled right before every timed run of the step:
copy = a large NumPy array copy (16 bytes per element: read + write; the C
library copies large arrays without reading the destination), triad = a
compiled a[i] = b[i] + s c[i] loop (24 bytes per element, the STREAM count;
its plain stores also read each written line, so it reports less than copy).
The compiler that builds the extension builds the triad.

The last line is the ratio to the NumPy reference.
"""

import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import quorvindel
from _peers import compiler

lbm = quorvindel.lbm

CX = np.array([0, 1, 0, -1, 0, 1, -1, -1, 1])
CY = np.array([0, 0, 1, 0, -1, 1, 1, -1, -1])
W = np.array([4 / 9, 1 / 9, 1 / 9, 1 / 9, 1 / 9, 1 / 36, 1 / 36, 1 / 36, 1 / 36])
OPP = np.array([0, 3, 4, 1, 2, 7, 8, 5, 6])
VISCOSITY = 0.01
LID = (0.1, 0.0)

CX3 = np.array([0, 1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0])
CY3 = np.array([0, 0, 0, 1, -1, 0, 0, 1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1])
CZ3 = np.array([0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1])
W3 = np.array([1 / 3] + [1 / 18] * 6 + [1 / 36] * 12)
OPP3 = np.array([0, 2, 1, 4, 3, 6, 5, 10, 9, 8, 7, 14, 13, 12, 11, 18, 17, 16, 15])
FORCE3 = (1e-5, 0.0, 0.0)

# Grids: the power-of-two sizes with their neighbours, and where the NumPy
# reference runs too.
SIZES_2D = [(128, True), (250, False), (256, False), (262, False), (1000, False), (1024, True), (1048, False),
            (2040, False), (2048, True), (2056, False)]
SIZES_3D = [(64, True), (127, False), (128, True), (129, False)]
REPEATS = 5
BUDGET = 0.4  # seconds per timed run of the step

STREAM_BUFFER_BYTES = 48 << 20  # one population buffer beyond which the step streams its stores


class NumpyCavity:
    """The same BGK step (collision, lid, periodic pull streaming, bounce-back),
    populations as (9, height, width) planes."""

    def __init__(self, n):
        self.omega = 1.0 / (3.0 * VISCOSITY + 0.5)
        self.f = np.empty((9, n, n))
        self.f[:] = W[:, None, None]
        self.walls = np.zeros((n, n), dtype=bool)
        self.walls[0, :] = self.walls[-1, :] = self.walls[:, 0] = self.walls[:, -1] = True
        usq = LID[0] ** 2 + LID[1] ** 2
        cu = CX * LID[0] + CY * LID[1]
        self.lid_factor = W * (1.0 + 3.0 * cu + 4.5 * cu * cu - 1.5 * usq)
        self.cx = CX[:, None, None].astype(float)
        self.cy = CY[:, None, None].astype(float)
        self.w = W[:, None, None]

    def step(self):
        f, om = self.f, self.omega
        rho = f.sum(axis=0)
        inv = np.where(rho > 1e-15, 1.0 / rho, 0.0)
        ux = np.einsum("i,ijk->jk", CX.astype(float), f) * inv
        uy = np.einsum("i,ijk->jk", CY.astype(float), f) * inv
        cu = self.cx * ux + self.cy * uy
        usq = ux * ux + uy * uy
        feq = self.w * rho * (1.0 + 3.0 * cu + 4.5 * cu * cu - 1.5 * usq)
        post = om * feq
        post += (1.0 - om) * f
        post[:, self.walls] = f[:, self.walls]
        top = np.maximum(f[:, -1, :].sum(axis=0), 0.01)
        post[:, -1, :] = self.lid_factor[:, None] * top
        for i in range(9):
            f[i] = np.roll(post[i], (CY[i], CX[i]), axis=(0, 1))
        wall_f = f[:, self.walls]
        f[:, self.walls] = wall_f[OPP]


class NumpyChannel3d:
    """The same D3Q19 BGK step (collision with the force shift, periodic pull
    streaming, bounce-back), populations as (19, nz, ny, nx) planes; walls on
    the faces y = 0 and y = ny - 1."""

    def __init__(self, n):
        self.omega = 1.0 / (3.0 * VISCOSITY + 0.5)
        self.f = np.empty((19, n, n, n))
        self.f[:] = W3[:, None, None, None]
        self.walls = np.zeros((n, n, n), dtype=bool)
        self.walls[:, 0, :] = self.walls[:, -1, :] = True
        self.c = [a.astype(float) for a in (CX3, CY3, CZ3)]

    def step(self):
        f, om = self.f, self.omega
        rho = f.sum(axis=0)
        positive = rho > 1e-15
        inv = np.where(positive, 1.0 / rho, 0.0)
        d = 2.0 * om * np.where(positive, rho, 1e-15)
        u = [np.einsum("i,ijkl->jkl", c, f) * inv + fc / d for c, fc in zip(self.c, FORCE3)]
        usq = u[0] * u[0] + u[1] * u[1] + u[2] * u[2]
        post = np.empty_like(f)
        for i in range(19):
            cu = CX3[i] * u[0] + CY3[i] * u[1] + CZ3[i] * u[2]
            post[i] = om * (W3[i] * rho * (1.0 + 3.0 * cu + 4.5 * cu * cu - 1.5 * usq)) + (1.0 - om) * f[i]
        post[:, self.walls] = f[:, self.walls]
        for i in range(19):
            f[i] = np.roll(post[i], (CZ3[i], CY3[i], CX3[i]), axis=(0, 1, 2))
        wall_f = f[:, self.walls]
        f[:, self.walls] = wall_f[OPP3]


def quorvindel_channel3d(nx, ny=None, nz=None, walls=True):
    ny, nz = ny or nx, nz or nx
    cfg = lbm.PyLbm3dConfig(nx, ny, nz, VISCOSITY)
    cfg.body_force = list(FORCE3)
    sim = lbm.PyLbm3dSimulation(cfg)
    if walls:
        for z in range(nz):
            for x in range(nx):
                sim.set_boundary(x, 0, z, lbm.LbmBoundary.NoSlipWall)
                sim.set_boundary(x, ny - 1, z, lbm.LbmBoundary.NoSlipWall)
    return sim


def quorvindel_cavity(nx, ny=None):
    sim = lbm.PyLbmSimulation(lbm.PyLbmConfig(nx, ny or nx, VISCOSITY))
    sim.add_enclosing_walls()
    sim.set_lid_velocity(list(LID))
    return sim


def quorvindel_periodic(nx, ny=None):
    """No walls and no lid; the body force of the 3-D channel keeps it moving."""
    cfg = lbm.PyLbmConfig(nx, ny or nx, VISCOSITY)
    cfg.body_force = list(FORCE3[:2])
    return lbm.PyLbmSimulation(cfg)


TRIAD_SOURCE = """
#include <stddef.h>
extern "C" void triad(double* a, const double* b, const double* c, double s, size_t n) {
    for (size_t i = 0; i < n; ++i) a[i] = b[i] + s * c[i];
}
"""


class Bandwidth:
    """Copy and triad rates over arrays far larger than the caches."""

    def __init__(self, elements=32 * 1024 * 1024):  # 256 MiB per array
        self.a = np.ones(elements)
        self.b = np.ones(elements)
        self.c = np.ones(elements)
        self.triad_fn = self._build_triad()
        self.copy_samples = []
        self.triad_samples = []
        self.sample()  # page in

    @staticmethod
    def _build_triad():
        tmp = tempfile.mkdtemp(prefix="qv_triad_")
        src = os.path.join(tmp, "triad.cpp")
        lib = os.path.join(tmp, "triad.so")
        with open(src, "w") as out:
            out.write(TRIAD_SOURCE)
        subprocess.run([compiler(), "-O2", "-shared", "-fPIC", src, "-o", lib], check=True)
        fn = ctypes.CDLL(lib).triad
        ptr = ctypes.POINTER(ctypes.c_double)
        fn.argtypes = [ptr, ptr, ptr, ctypes.c_double, ctypes.c_size_t]
        fn.restype = None
        return fn

    def sample(self):
        """One copy and one triad run; returns (copy, triad) in bytes/s."""
        a, b, c = self.a, self.b, self.c
        start = time.perf_counter()
        np.copyto(b, a)
        copy = 2 * a.nbytes / (time.perf_counter() - start)
        ptr = ctypes.POINTER(ctypes.c_double)
        args = [x.ctypes.data_as(ptr) for x in (a, b, c)]
        start = time.perf_counter()
        self.triad_fn(args[0], args[1], args[2], 3.0, a.size)
        triad = 3 * a.nbytes / (time.perf_counter() - start)
        self.copy_samples.append(copy)
        self.triad_samples.append(triad)
        return copy, triad


def moved_bytes(q, width, rows):
    """Bytes the step moves per cell update when its grid lives in memory."""
    line = -(-width // 8) * 8
    pitch = line if (line - width) * 8 <= width else width
    streams = pitch % 8 == 0 and q * pitch * rows * 8 > STREAM_BUFFER_BYTES
    return (2 if streams else 3) * q * 8, streams


def time_step(step, cells, bw):
    """Median MLUPS with spread, and the shares of copy and triad per run."""
    step()  # warm up: page in both buffers
    start = time.perf_counter()
    step()
    per_step = time.perf_counter() - start
    k = max(1, int(BUDGET / per_step))
    rates, pairs = [], []
    for _ in range(REPEATS):
        pair = bw.sample()
        start = time.perf_counter()
        for _ in range(k):
            step()
        rates.append(cells * k / (time.perf_counter() - start) / 1e6)
        pairs.append(pair)
    return rates, pairs


def numpy_rate(ref, cells):
    ref.step()
    steps, start = 0, time.perf_counter()
    while True:
        ref.step()
        steps += 1
        elapsed = time.perf_counter() - start
        if elapsed >= 0.5:
            return cells * steps / elapsed / 1e6


def share(rates, pairs, nbytes, which):
    """Median over runs of MLUPS x bytes / bandwidth (which: 0 copy, 1 triad)."""
    return statistics.median(r * 1e6 * nbytes / p[which] for r, p in zip(rates, pairs))


def check_agreement(n=64, steps=50):
    sim, ref = quorvindel_cavity(n), NumpyCavity(n)
    for _ in range(steps):
        sim.step()
        ref.step()
    got = np.array(sim.get_density_field()).reshape(n, n)
    return float(np.max(np.abs(got - ref.f.sum(axis=0))))


def check_agreement_3d(n=16, steps=20):
    sim, ref = quorvindel_channel3d(n), NumpyChannel3d(n)
    for _ in range(steps):
        sim.step()
        ref.step()
    got = np.array(sim.density_field()).reshape(n, n, n)
    return float(np.max(np.abs(got - ref.f.sum(axis=0))))


HEADER = (
    f"{'grid':>11} {'MLUPS':>7} {'spread':>13} {'numpy':>7} {'ratio':>7}  {'stores':>9} {'B/upd':>5}"
    f"  {'copy:moved':>10} {'ideal':>5}  {'triad:moved':>11} {'ideal':>5}"
)


def run_lattice(title, q, sizes, make_sim, make_ref, bw):
    """sizes: (shape, with_ref) pairs; a shape is a tuple of axis lengths, x first."""
    ideal = 2 * q * 8
    print(f"\n{title}: ideal one pass {ideal} B/update; {3 * q * 8} B with cached stores from memory")
    print(HEADER)
    print("-" * len(HEADER))
    results = {}
    for shape, with_ref in sizes:
        cells = 1
        for n in shape:
            cells *= n
        sim = make_sim(*shape)
        rates, pairs = time_step(sim.step, cells, bw)
        del sim
        ref_rate = None
        if with_ref:
            ref = make_ref(shape[0])
            ref_rate = numpy_rate(ref, cells)
            del ref
        moved, streams = moved_bytes(q, shape[0], cells // shape[0])
        med = statistics.median(rates)
        results[shape] = (med, ref_rate, share(rates, pairs, ideal, 0))
        ref_text = f"{ref_rate:7.2f} {med / ref_rate:6.0f}x" if ref_rate else f"{'':7} {'':7}"
        print(
            f"{label(shape):>11} {med:7.1f} {f'[{min(rates):.1f}-{max(rates):.1f}]':>13} {ref_text}"
            f"  {'streaming' if streams else 'cached':>9} {moved:5d}"
            f"  {share(rates, pairs, moved, 0):10.2f} {share(rates, pairs, ideal, 0):5.2f}"
            f"  {share(rates, pairs, moved, 1):11.2f} {share(rates, pairs, ideal, 1):5.2f}",
            flush=True,
        )
    return results


def label(shape):
    if len(set(shape)) == 1:
        return f"{shape[0]}^{len(shape)}"
    return "x".join(str(n) for n in shape)


def neighbours(results, groups):
    # Compared as shares of the copy bandwidth of their own runs, which
    # takes out drift of the machine between the sizes.
    for lo, n, hi in groups:
        if n in results and lo in results and hi in results:
            mean = (results[lo][2] + results[hi][2]) / 2
            print(f"  {label(n)}: {results[n][2] / mean:.2f} of the mean of {label(lo)} and {label(hi)}")


def parse_grids(specs, dims):
    """Each spec is one size or a comma-separated group; returns the shapes in
    order and the groups of three."""
    shapes, groups = [], []
    for spec in specs:
        group = []
        for size in spec.split(","):
            axes = [int(a) for a in size.lower().split("x")]
            if len(axes) == 1:
                axes *= dims
            if len(axes) != dims or min(axes) < 1:
                raise SystemExit(f"grid {size!r}: expected N or {'x'.join(['N'] * dims)}")
            group.append(tuple(axes))
        shapes += [g for g in group if g not in shapes]
        if len(group) == 3:
            groups.append(tuple(group))
    return shapes, groups


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--lattice", choices=["d2q9", "d3q19", "both"], default="both")
    ap.add_argument("--grids", nargs="+", metavar="GROUP", help="sizes, or groups lo,n,hi (default: the table below)")
    ap.add_argument("--periodic", action="store_true", help="no walls and no lid (no NumPy reference)")
    args = ap.parse_args()

    load = " ".join(f"{x:.1f}" for x in os.getloadavg())
    cpus = sorted(os.sched_getaffinity(0))
    print(f"quorvindel {quorvindel.__version__}, numpy {np.__version__}; load average {load}; CPUs {cpus}")
    print(f"NumPy reference vs quorvindel after 50 steps (64^2): max |d rho| = {check_agreement():.1e}")
    print(f"D3Q19: NumPy reference vs quorvindel after 20 steps (16^3): max |d rho| = {check_agreement_3d():.1e}")
    def table(dims, default_sizes, default_groups):
        if args.grids:
            shapes, groups = parse_grids(args.grids, dims)
            sizes = [(s, False) for s in shapes]
        else:
            sizes = [((n,) * dims, ref) for n, ref in default_sizes]
            groups = [tuple((m,) * dims for m in g) for g in default_groups]
        if args.periodic:
            sizes = [(s, False) for s, _ in sizes]
        return sizes, groups

    run2 = args.lattice in ("d2q9", "both")
    run3 = args.lattice in ("d3q19", "both")
    sizes2, groups2 = table(2, SIZES_2D, [(250, 256, 262), (1000, 1024, 1048), (2040, 2048, 2056)]) if run2 else ([], [])
    sizes3, groups3 = table(3, SIZES_3D, [(127, 128, 129)]) if run3 else ([], [])

    def make3(nx, ny, nz):
        return quorvindel_channel3d(nx, ny, nz, walls=not args.periodic)

    bw = Bandwidth()
    r2, r3 = {}, {}
    if run2:
        title = "D2Q9 periodic, body force" if args.periodic else "D2Q9 lid-driven cavity"
        r2 = run_lattice(title, 9, sizes2, quorvindel_periodic if args.periodic else quorvindel_cavity, NumpyCavity, bw)
    if run3:
        title = "D3Q19 periodic, body force" if args.periodic else "D3Q19 channel"
        r3 = run_lattice(title, 19, sizes3, make3, NumpyChannel3d, bw)

    copy = bw.copy_samples
    triad = bw.triad_samples
    print(
        f"\nbandwidth over the run: copy {statistics.median(copy) / 1e9:.1f} GB/s [{min(copy) / 1e9:.1f}-{max(copy) / 1e9:.1f}],"
        f" triad {statistics.median(triad) / 1e9:.1f} GB/s [{min(triad) / 1e9:.1f}-{max(triad) / 1e9:.1f}]"
    )
    print("power-of-two sizes against their neighbours (MLUPS per copy bandwidth of the same runs):")
    if r2:
        neighbours(r2, groups2)
    if r3:
        neighbours(r3, groups3)
    if (2048, 2048) in r2:
        print(f"D2Q9 2048^2: {r2[(2048, 2048)][2]:.2f} of the 144-byte one-pass bound at the copy bandwidth")
    if (128, 128, 128) in r3:
        print(f"D3Q19 128^3: {r3[(128, 128, 128)][2]:.2f} of the 304-byte one-pass bound at the copy bandwidth")
    parts = [f"D2Q9 {label(s)} {v[0] / v[1]:.0f}x" for s, v in r2.items() if v[1]]
    parts += [f"D3Q19 {label(s)} {v[0] / v[1]:.0f}x" for s, v in r3.items() if v[1]]
    if parts:
        print("ratio to the NumPy reference: " + ", ".join(parts))


if __name__ == "__main__":
    sys.exit(main())
