"""Lennard-Jones fluid: quorvindel.md against LAMMPS, in one run on one core.

Run:  python benchmarks/md.py [--core N] [--repeats R] [--ase]

Installs LAMMPS's serial `lmp` from Debian (`apt-get install lammps`) when it is
missing. The script pins itself, and so the `lmp` it starts, to one core
(default: the least busy one over a second) and alternates the engines.

The job: an fcc lattice at reduced density 0.8442, Maxwell velocities at
T = 1.44 with zero net momentum, truncated-shifted Lennard-Jones (epsilon =
sigma = 1, cut-off 2.5), velocity Verlet with dt = 0.005, NVE, 100 steps.
LAMMPS starts from the very same positions and velocities (a data file) and
runs `lj/cut` with `pair_modify shift yes`, `fix nve`, bin neighbour lists
with skin 0.3 on one thread, and reports its own loop time (setup excluded);
quorvindel's figure is the whole `run(dt, 100)` call, its first list build
included. LAMMPS runs two neighbour-list policies:
  checked   every 1 delay 0 check yes: rebuild once an atom moved half the skin
            (quorvindel's list is always complete, so this is the same job);
  standard  every 20 delay 0 check no, as in LAMMPS's own LJ benchmark input:
            fewer rebuilds, at the risk of missing pairs.
Figures are atom-steps per second, median [min - max] of the repeats. A scan
over N = 4,000 .. 256,000 shows the cost per atom-step stays flat. Then the
same-job checks: lattice energy per atom at N = 4000, energy drift over 1000
NVE steps. ASE's `LennardJones` (installed with pip when missing) joins with --ase. The
last line is the ratio to LAMMPS's standard run at N = 32,000.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

from quorvindel import md
from _peers import need, need_tool

DENSITY, TEMPERATURE, CUTOFF, SKIN, DT, STEPS = 0.8442, 1.44, 2.5, 0.3, 0.005, 100
HEADLINE = 20  # lattice cells per side: 32,000 atoms
SCAN = (10, 20, 30, 40)  # 4,000 .. 256,000 atoms
ASE_STEPS = {10: 10, 20: 2}
POLICIES = {
    "checked": "neigh_modify every 1 delay 0 check yes",
    "standard": "neigh_modify every 20 delay 0 check no",
}


def lattice(cells):
    n = 4 * cells**3
    box = (n / DENSITY) ** (1.0 / 3.0)
    a = box / cells
    basis = np.array([[0, 0, 0], [0.5, 0.5, 0], [0.5, 0, 0.5], [0, 0.5, 0.5]])
    grid = np.stack(np.meshgrid(*[np.arange(cells)] * 3, indexing="ij"), -1).reshape(-1, 1, 3)
    pos = ((grid + basis) * a).reshape(-1, 3)
    rng = np.random.default_rng(87287)
    vel = rng.normal(0.0, np.sqrt(TEMPERATURE), (n, 3))
    vel -= vel.mean(axis=0)
    vel *= np.sqrt(TEMPERATURE / (np.sum(vel * vel) / (3 * n)))
    return box, pos, vel


def quorvindel_sim(cells):
    box, pos, vel = lattice(cells)
    c = md.PyMdConfig()
    c.box_size, c.cutoff, c.target_temperature = box, CUTOFF, None
    s = md.PyMdSimulation(c)
    for i, (p, v) in enumerate(zip(pos.tolist(), vel.tolist())):
        s.add_atom(p, 0)
        s.set_velocity(i, v)
    return s


def run_quorvindel(cells, steps=STEPS):
    s = quorvindel_sim(cells)
    t = time.perf_counter()
    s.run(DT, steps)
    return 4 * cells**3 * steps / (time.perf_counter() - t)


def drift_quorvindel(cells=10, steps=1000):
    s = quorvindel_sim(cells)
    n = s.atom_count()
    s.step(DT)
    e0, worst = s.total_energy(), 0.0
    for _ in range(steps // 50):
        s.run(DT, 50)
        worst = max(worst, abs(s.total_energy() - e0))
    return (s.total_energy() - e0) / n, worst / n


def lattice_energy_quorvindel(cells=10):
    s = quorvindel_sim(cells)
    s.step(0.0)
    return s.potential_energy() / s.atom_count()


LAMMPS_INPUT = """units lj
atom_style atomic
read_data {data}
pair_style lj/cut {cutoff}
pair_coeff 1 1 1.0 1.0 {cutoff}
pair_modify shift yes
neighbor {skin} bin
{policy}
fix 1 all nve
timestep {dt}
thermo_modify norm yes
thermo {thermo}
run {steps}
"""


def lammps_binary():
    return shutil.which("lmp") or shutil.which("lmp_serial")


def ensure_lammps():
    if not lammps_binary():
        need_tool("lmp", "lammps")


def write_data(path, cells):
    box, pos, vel = lattice(cells)
    n = len(pos)
    ids = np.arange(1, n + 1)
    with open(path, "w") as f:
        f.write(f"LJ fcc lattice\n\n{n} atoms\n1 atom types\n\n")
        for axis in "xyz":
            f.write(f"0 {box!r} {axis}lo {axis}hi\n")
        f.write("\nMasses\n\n1 1.0\n\nAtoms # atomic\n\n")
        np.savetxt(f, np.column_stack([ids, np.ones(n), pos]), fmt=["%d", "%d", "%.17g", "%.17g", "%.17g"])
        f.write("\nVelocities\n\n")
        np.savetxt(f, np.column_stack([ids, vel]), fmt=["%d", "%.17g", "%.17g", "%.17g"])


class Lammps:
    """Runs `lmp` on the data files written once per lattice size."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.data = {}

    def run(self, cells, policy="checked", steps=STEPS, thermo=STEPS):
        if cells not in self.data:
            self.data[cells] = os.path.join(self.dir.name, f"fcc{cells}.data")
            write_data(self.data[cells], cells)
        text = LAMMPS_INPUT.format(
            data=self.data[cells], cutoff=CUTOFF, skin=SKIN, policy=POLICIES[policy], dt=DT, steps=steps, thermo=thermo
        )
        path = os.path.join(self.dir.name, "in.lj")
        with open(path, "w") as f:
            f.write(text)
        env = dict(os.environ, OMP_NUM_THREADS="1")
        out = subprocess.run(
            [lammps_binary(), "-log", "none", "-in", path], cwd=self.dir.name, env=env, capture_output=True, text=True,
            check=True,
        ).stdout
        loop = float(re.search(r"Loop time of ([0-9.eE+-]+)", out).group(1))
        builds = int(re.search(r"Neighbor list builds = (\d+)", out).group(1))
        return 4 * cells**3 * steps / loop, builds, out


def lammps_thermo(out):
    """Rows of Step Temp E_pair E_mol TotEng Press (energies per atom: norm yes)."""
    rows = re.findall(r"^\s*(\d+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$", out, re.M)
    return [[float(v) for v in r] for r in rows]


def ase_rate(cells):
    need("ase")
    from ase import Atoms
    from ase.calculators.lj import LennardJones
    from ase.md.verlet import VelocityVerlet

    box, pos, vel = lattice(cells)
    atoms = Atoms(numbers=[18] * len(pos), positions=pos, cell=[box] * 3, pbc=True)
    atoms.set_masses(np.ones(len(pos)))
    atoms.set_velocities(vel)
    atoms.calc = LennardJones(sigma=1.0, epsilon=1.0, rc=CUTOFF, smooth=False)
    dyn = VelocityVerlet(atoms, timestep=DT)
    atoms.get_forces()  # the first force evaluation belongs to the setup
    t = time.perf_counter()
    dyn.run(ASE_STEPS[cells])
    return len(pos) * ASE_STEPS[cells] / (time.perf_counter() - t)


def least_busy_core():
    def idle():
        with open("/proc/stat") as f:
            return {
                int(w[0][3:]): int(w[4]) + int(w[5])
                for w in (line.split() for line in f)
                if w[0].startswith("cpu") and w[0] != "cpu"
            }

    allowed = os.sched_getaffinity(0)
    a = idle()
    time.sleep(1.0)
    b = idle()
    return max((c for c in a if c in allowed), key=lambda c: b[c] - a[c])


def spread(values):
    return f"{statistics.median(values):10.3e} [{min(values):.2e} - {max(values):.2e}]"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--core", type=int, help="core to pin both engines to (default: the least busy)")
    ap.add_argument("--repeats", type=int, default=5, help="repeats at N = 32,000 (the scan does 3)")
    ap.add_argument("--ase", action="store_true", help="add ASE's LennardJones at N = 4,000 and 32,000")
    args = ap.parse_args()
    ensure_lammps()
    core = least_busy_core() if args.core is None else args.core
    os.sched_setaffinity(0, {core})
    print(f"pinned to core {core}; LAMMPS: {lammps_binary()}; {STEPS} steps per run, atom-steps/s")
    lmp = Lammps()

    print(f"\nN = {4 * HEADLINE**3}, {args.repeats} repeats, median [min - max]")
    q, lam, builds = [], {p: [] for p in POLICIES}, {}
    for _ in range(args.repeats):
        q.append(run_quorvindel(HEADLINE))
        for p in POLICIES:
            rate, builds[p], _ = lmp.run(HEADLINE, p)
            lam[p].append(rate)
    print(f"  quorvindel          {spread(q)}")
    for p in POLICIES:
        ratio = statistics.median(q) / statistics.median(lam[p])
        print(f"  LAMMPS {p:9s}    {spread(lam[p])}   list builds {builds[p]:3d}   quorvindel/LAMMPS {ratio:.2f}")

    print("\nscan: ns per atom-step, median of 3 [min - max]")
    print(f"{'N':>8} {'quorvindel':>24} {'LAMMPS standard':>24} {'q/LAMMPS':>9}")
    for cells in SCAN:
        n = 4 * cells**3
        qs, ls = [], []
        for _ in range(3):
            qs.append(1e9 / run_quorvindel(cells))
            ls.append(1e9 / lmp.run(cells, "standard")[0])
        qm, lm = statistics.median(qs), statistics.median(ls)
        print(f"{n:>8} {qm:9.1f} [{min(qs):6.1f} - {max(qs):6.1f}] {lm:9.1f} [{min(ls):6.1f} - {max(ls):6.1f}] {lm / qm:9.2f}",
              flush=True)

    if args.ase:
        for cells in (10, HEADLINE):
            print(f"ASE LennardJones, N = {4 * cells**3}: {ase_rate(cells):.3e} atom-steps/s")

    _, _, out = lmp.run(10, "checked", steps=0, thermo=1)
    print(f"\nlattice energy per atom (N = 4000, same job check): quorvindel {lattice_energy_quorvindel():.6f},"
          f" LAMMPS {lammps_thermo(out)[0][2]:.6f}")
    d_end, d_max = drift_quorvindel()
    _, _, out = lmp.run(10, "checked", steps=1000, thermo=50)
    etot = [r[4] for r in lammps_thermo(out)]
    print(f"energy drift per atom over 1000 steps (N = 4000): quorvindel end {d_end:+.2e}, max {d_max:.2e};"
          f" LAMMPS end {etot[-1] - etot[0]:+.2e}, max {max(abs(e - etot[0]) for e in etot):.2e}")

    ratio = statistics.median(q) / statistics.median(lam["standard"])
    print(f"\nquorvindel / LAMMPS (standard input), N = {4 * HEADLINE**3}: {ratio:.2f}")


if __name__ == "__main__":
    sys.exit(main())
