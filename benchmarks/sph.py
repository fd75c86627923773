"""Dam break: PySphSimulation.step against a NumPy + scipy.spatial.cKDTree
implementation of the same step, in one run.

    python benchmarks/sph.py      (installs scipy when missing)

A block of water particles (spacing h/2) falls under gravity. Each row runs
100 steps of both solvers from the same block and reports particle-steps per
second. The reference finds the pairs with a k-d tree every step and sums
their terms with NumPy (np.bincount), so its sums are not in index order:
the densities agree to rounding, not to the bit.
"""

import time

import numpy as np
from _peers import need

cKDTree = need("scipy.spatial", "scipy").cKDTree

import quorvindel

sph = quorvindel.sph

H = 0.1
REST_DENSITY = 1000.0
STIFFNESS = 200.0
VISCOSITY = 0.01
GRAVITY = np.array([0.0, -9.81, 0.0])
MASS = 0.02
DT = 1e-4
STEPS = 100


class NumpySph:
    """The same step: poly6 density (self included), p = k (rho/rho0 - 1),
    spiky pressure gradient and viscosity Laplacian over pairs with
    1e-20 <= r^2 < h^2, then kick and drift."""

    def __init__(self, positions):
        self.x = np.array(positions, dtype=float)
        self.v = np.zeros_like(self.x)
        self.rho = np.full(len(self.x), REST_DENSITY)
        self.p = np.zeros(len(self.x))
        h2 = H * H
        self.h2 = h2
        self.mass_poly6 = MASS * (315.0 / ((h2 * h2) * (h2 * h2) * H * 201.06192982974676))
        h6 = h2 * (h2 * h2)
        self.spiky = -45.0 / (np.pi * h6)
        self.visc_lap = 45.0 / (np.pi * h6)

    def step(self, dt):
        x, v, n = self.x, self.v, len(self.x)
        pairs = cKDTree(x).query_pairs(H, output_type="ndarray")
        i, j = pairs[:, 0], pairs[:, 1]
        d = x[i] - x[j]
        r2 = np.einsum("ij,ij->i", d, d)
        keep = r2 < self.h2
        i, j, d, r2 = i[keep], j[keep], d[keep], r2[keep]
        w = self.mass_poly6 * (self.h2 - r2) ** 3
        rho = self.mass_poly6 * self.h2**3 + np.bincount(i, w, n) + np.bincount(j, w, n)
        rho = np.maximum(rho, 0.001)
        p = STIFFNESS * (rho / REST_DENSITY - 1.0)
        self.rho, self.p = rho, p

        force = r2 >= 1e-20
        i, j, d, r2 = i[force], j[force], d[force], r2[force]
        r = np.sqrt(r2)
        hr = H - r
        # Both directions of every pair: (a, b, x_a - x_b).
        a = np.concatenate([i, j])
        b = np.concatenate([j, i])
        dab = np.concatenate([d, -d])
        hr2 = np.concatenate([hr, hr])
        r2x = np.concatenate([r, r])
        sp = -MASS * (p[a] + p[b]) / (2.0 * rho[b]) * self.spiky * (hr2 * hr2) / r2x
        sv = VISCOSITY * MASS / rho[b] * self.visc_lap * hr2
        acc = np.empty_like(x)
        for c in range(3):
            terms = sp * dab[:, c] + sv * (v[b, c] - v[a, c])
            acc[:, c] = np.bincount(a, terms, n) / rho + GRAVITY[c]
        v += acc * dt
        x += v * dt


def block(count):
    side = round(count ** (1 / 3))
    return [(ix * H / 2, iy * H / 2, iz * H / 2) for iz in range(side) for iy in range(side) for ix in range(side)]


def quorvindel_sim(positions):
    sim = sph.PySphSimulation(sph.PySphConfig.water())
    sim.add_particles(positions)
    return sim


def rate(step, n, steps):
    step()  # warm up
    start = time.perf_counter()
    for _ in range(steps):
        step()
    return n * steps / (time.perf_counter() - start)


def check_agreement(count=1000, steps=20):
    positions = block(count)
    sim, ref = quorvindel_sim(positions), NumpySph(positions)
    for _ in range(steps):
        sim.step(DT)
        ref.step(DT)
    got = np.array(sim.all_positions()).reshape(-1, 3)
    rho = np.array(sim.get_density_field())
    return float(np.max(np.abs(got - ref.x))), float(np.max(np.abs(rho - ref.rho) / ref.rho))


def main():
    import scipy

    print(f"quorvindel {quorvindel.__version__}, numpy {np.__version__}, scipy {scipy.__version__}")
    dx, drho = check_agreement()
    print(f"after 20 steps (1k particles): max |dx| = {dx:.1e} m, max relative |d rho| = {drho:.1e}\n")
    header = f"{'particles':>9} {'steps':>6} {'quorvindel':>16} {'numpy+kdtree':>16} {'ratio':>7} {'us/particle-step':>17}"
    print(header)
    print("-" * len(header))
    for count in (1000, 4096, 15625):
        positions = block(count)
        n = len(positions)
        sim = quorvindel_sim(positions)
        q = rate(lambda: sim.step(DT), n, STEPS)
        ref = NumpySph(positions)
        r = rate(lambda: ref.step(DT), n, STEPS if n < 10000 else STEPS // 4)
        print(f"{n:>9} {STEPS:>6} {q / 1e6:>9.2f} M/s   {r / 1e6:>9.3f} M/s   {q / r:>6.1f}x {1e6 / q:>17.3f}")


if __name__ == "__main__":
    main()
