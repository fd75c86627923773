"""Lid-driven cavity: PyLbmSimulation.step against a vectorised NumPy D2Q9 step
of the same scheme and against the machine's memory bandwidth; then a D3Q19
channel (PyLbm3dSimulation, body force, walls on two faces) the same way.

    PYTHONPATH=build/dev python benchmarks/lbm.py

MLUPS = million lattice (cell) updates per second, single-threaded. The 2-D
bandwidth bound assumes a two-pass step moving 288 bytes per cell update (9
doubles read and written by the collision, again by the streaming); the 3-D
bound assumes a one-pass step moving 456 bytes per cell update (19 doubles
read, written, and read for ownership of the written line). Both use the
rate of a large NumPy copy measured in the same run.
"""

import time

import numpy as np

import quorvindel

lbm = quorvindel.lbm

CX = np.array([0, 1, 0, -1, 0, 1, -1, -1, 1])
CY = np.array([0, 0, 1, 0, -1, 1, 1, -1, -1])
W = np.array([4 / 9, 1 / 9, 1 / 9, 1 / 9, 1 / 9, 1 / 36, 1 / 36, 1 / 36, 1 / 36])
OPP = np.array([0, 3, 4, 1, 2, 7, 8, 5, 6])
VISCOSITY = 0.01
LID = (0.1, 0.0)
BYTES_PER_UPDATE = 288

CX3 = np.array([0, 1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0])
CY3 = np.array([0, 0, 0, 1, -1, 0, 0, 1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1])
CZ3 = np.array([0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1])
W3 = np.array([1 / 3] + [1 / 18] * 6 + [1 / 36] * 12)
OPP3 = np.array([0, 2, 1, 4, 3, 6, 5, 10, 9, 8, 7, 14, 13, 12, 11, 18, 17, 16, 15])
FORCE3 = (1e-5, 0.0, 0.0)
BYTES_PER_UPDATE_3D = 456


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
        self.w = W3[:, None, None, None]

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


def quorvindel_channel3d(n):
    cfg = lbm.PyLbm3dConfig(n, n, n, VISCOSITY)
    cfg.body_force = list(FORCE3)
    sim = lbm.PyLbm3dSimulation(cfg)
    for z in range(n):
        for x in range(n):
            sim.set_boundary(x, 0, z, lbm.LbmBoundary.NoSlipWall)
            sim.set_boundary(x, n - 1, z, lbm.LbmBoundary.NoSlipWall)
    return sim


def quorvindel_cavity(n):
    sim = lbm.PyLbmSimulation(lbm.PyLbmConfig(n, n, VISCOSITY))
    sim.add_enclosing_walls()
    sim.set_lid_velocity(list(LID))
    return sim


def mlups(step, cells, budget):
    step()  # warm up: page in the buffers
    steps, start = 0, time.perf_counter()
    while True:
        step()
        steps += 1
        elapsed = time.perf_counter() - start
        if elapsed >= budget:
            return steps, cells * steps / elapsed / 1e6


def copy_bandwidth():
    a = np.ones(64 * 1024 * 1024 // 8 * 8)  # 512 MiB
    b = np.empty_like(a)
    best = 0.0
    for _ in range(5):
        start = time.perf_counter()
        np.copyto(b, a)
        best = max(best, 2 * a.nbytes / (time.perf_counter() - start))  # read + write
    return best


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


def main():
    print(f"quorvindel {quorvindel.__version__}, numpy {np.__version__}")
    print(f"NumPy reference vs quorvindel after 50 steps (64^2): max |d rho| = {check_agreement():.1e}")
    bw = copy_bandwidth()
    bound = bw / BYTES_PER_UPDATE / 1e6
    print(f"copy bandwidth {bw / 1e9:.1f} GB/s -> bound {bound:.1f} MLUPS at {BYTES_PER_UPDATE} B/update\n")
    header = f"{'grid':>10} {'steps':>6} {'quorvindel':>11} {'numpy':>8} {'ratio':>7} {'of bound':>9}"
    print(header)
    print("-" * len(header))
    for n in (128, 512, 2048):
        sim = quorvindel_cavity(n)
        steps, q = mlups(sim.step, n * n, 1.0)
        del sim
        ref = NumpyCavity(n)
        _, r = mlups(ref.step, n * n, 1.0 if n < 2048 else 0.5)
        del ref
        print(f"{n:>5}x{n:<4} {steps:>6} {q:>8.1f} MLUPS {r:>8.2f} {q / r:>6.1f}x {q / bound:>8.2f}")

    print(f"\nD3Q19: NumPy reference vs quorvindel after 20 steps (16^3): max |d rho| = {check_agreement_3d():.1e}")
    bound3 = bw / BYTES_PER_UPDATE_3D / 1e6
    print(f"bound {bound3:.1f} MLUPS at {BYTES_PER_UPDATE_3D} B/update\n")
    print(header)
    print("-" * len(header))
    for n in (64, 128):
        sim = quorvindel_channel3d(n)
        steps, q = mlups(sim.step, n**3, 1.0)
        del sim
        ref = NumpyChannel3d(n)
        _, r = mlups(ref.step, n**3, 1.0 if n < 128 else 0.5)
        del ref
        print(f"{n:>4}^3     {steps:>6} {q:>8.1f} MLUPS {r:>8.2f} {q / r:>6.1f}x {q / bound3:>8.2f}")


if __name__ == "__main__":
    main()
