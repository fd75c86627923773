"""Lennard-Jones fluid: quorvindel.md against LAMMPS and ASE.

Run:  python benchmarks/md.py   (needs numpy; ASE via `pip install ase`; LAMMPS's
      `lmp` binary via `apt-get install lammps`; a missing reference is skipped)

The same job for each engine: an fcc lattice at reduced density 0.8442 (N = 256,
4000, 32000 atoms), Maxwell velocities at T = 1.44 with zero net momentum,
truncated-shifted Lennard-Jones (epsilon = sigma = 1, cut-off 2.5), velocity
Verlet with dt = 0.005, NVE, 100 steps. LAMMPS runs an equivalent `lj/cut`
input (`pair_modify shift yes`, `fix nve`, neighbour skin 0.3 checked every
step) on one thread and reports its own loop time; ASE runs `LennardJones`
(rc = 2.5, energy shifted) with `VelocityVerlet`, for fewer steps at the larger
sizes to keep the run short. Figures are atom-steps per second. The energy
drift is (E(1000) - E(0))/N and max |E(t) - E(0)|/N over 1000 NVE steps at
N = 4000.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

from quorvindel import md

DENSITY, TEMPERATURE, CUTOFF, DT, STEPS = 0.8442, 1.44, 2.5, 0.005, 100
CELLS = {256: 4, 4000: 10, 32000: 20}
ASE_STEPS = {256: 100, 4000: 10, 32000: 2}


def lattice(n):
    cells = CELLS[n]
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


def quorvindel_sim(n):
    box, pos, vel = lattice(n)
    c = md.PyMdConfig()
    c.box_size, c.cutoff, c.target_temperature = box, CUTOFF, None
    s = md.PyMdSimulation(c)
    for i in range(n):
        s.add_atom(pos[i].tolist(), 0)
        s.set_velocity(i, vel[i].tolist())
    return s


def run_quorvindel(n):
    s = quorvindel_sim(n)
    t = time.perf_counter()
    s.run(DT, STEPS)
    return n * STEPS / (time.perf_counter() - t)


def drift_quorvindel(n=4000, steps=1000):
    s = quorvindel_sim(n)
    s.step(DT)
    e0, worst = s.total_energy(), 0.0
    for _ in range(steps // 50):
        s.run(DT, 50)
        worst = max(worst, abs(s.total_energy() - e0))
    return (s.total_energy() - e0) / n, worst / n


LAMMPS_INPUT = """units lj
atom_style atomic
lattice fcc {density}
region box block 0 {cells} 0 {cells} 0 {cells}
create_box 1 box
create_atoms 1 box
mass 1 1.0
velocity all create {temperature} 87287 loop geom mom yes
pair_style lj/cut {cutoff}
pair_coeff 1 1 1.0 1.0 {cutoff}
pair_modify shift yes
neighbor 0.3 bin
neigh_modify every 1 delay 0 check yes
fix 1 all nve
timestep {dt}
thermo_modify norm yes
thermo {thermo}
run {steps}
"""


def lammps_binary():
    return shutil.which("lmp") or shutil.which("lmp_serial")


def run_lammps(n, steps=STEPS, thermo=STEPS):
    text = LAMMPS_INPUT.format(
        density=DENSITY, cells=CELLS[n], temperature=TEMPERATURE, cutoff=CUTOFF, dt=DT, steps=steps, thermo=thermo
    )
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "in.lj")
        with open(path, "w") as f:
            f.write(text)
        env = dict(os.environ, OMP_NUM_THREADS="1")
        out = subprocess.run(
            [lammps_binary(), "-log", "none", "-in", path], cwd=d, env=env, capture_output=True, text=True, check=True
        ).stdout
    loop = float(re.search(r"Loop time of ([0-9.eE+-]+)", out).group(1))
    return n * steps / loop, out


def lammps_thermo(out):
    """Rows of Step Temp E_pair E_mol TotEng Press (energies per atom: norm yes)."""
    rows = re.findall(r"^\s*(\d+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$", out, re.M)
    return [[float(v) for v in r] for r in rows]


def drift_lammps(n=4000, steps=1000):
    _, out = run_lammps(n, steps, thermo=50)
    etot = [r[4] for r in lammps_thermo(out)]
    return etot[-1] - etot[0], max(abs(e - etot[0]) for e in etot)


def lattice_energy_quorvindel(n=4000):
    s = quorvindel_sim(n)
    s.step(0.0)
    return s.potential_energy() / n


def ase_atoms(n):
    from ase import Atoms
    from ase.calculators.lj import LennardJones

    box, pos, vel = lattice(n)
    atoms = Atoms(numbers=[18] * n, positions=pos, cell=[box] * 3, pbc=True)
    atoms.set_masses(np.ones(n))
    atoms.set_velocities(vel)
    atoms.calc = LennardJones(sigma=1.0, epsilon=1.0, rc=CUTOFF, smooth=False)
    return atoms


def run_ase(n):
    from ase.md.verlet import VelocityVerlet

    atoms = ase_atoms(n)
    dyn = VelocityVerlet(atoms, timestep=DT)
    steps = ASE_STEPS[n]
    atoms.get_forces()  # the first force evaluation belongs to the setup
    t = time.perf_counter()
    dyn.run(steps)
    return n * steps / (time.perf_counter() - t)


def main():
    have_lammps = lammps_binary() is not None
    try:
        import ase  # noqa: F401

        have_ase = True
    except ImportError:
        have_ase = False
    print(f"{'N':>6} {'quorvindel':>12} {'LAMMPS':>12} {'ASE':>12} {'q/LAMMPS':>9} {'q/ASE':>8}   (atom-steps/s)")
    lattice_energy = {}
    for n in CELLS:
        q = run_quorvindel(n)
        lam = float("nan")
        if have_lammps:
            lam, out = run_lammps(n)
            if n == 4000:
                lattice_energy["LAMMPS"] = lammps_thermo(out)[0][2]
        a = run_ase(n) if have_ase else float("nan")
        print(f"{n:>6} {q:>12.3e} {lam:>12.3e} {a:>12.3e} {q / lam:>9.2f} {q / a:>8.1f}", flush=True)
    lattice_energy["quorvindel"] = lattice_energy_quorvindel()
    if have_ase:
        lattice_energy["ASE"] = ase_atoms(4000).get_potential_energy() / 4000
    print("lattice energy per atom (N = 4000, same job check): "
          + ", ".join(f"{k} {v:.6f}" for k, v in lattice_energy.items()))
    d_end, d_max = drift_quorvindel()
    print(f"energy drift per atom over 1000 steps (N = 4000): quorvindel end {d_end:+.2e}, max {d_max:.2e}")
    if have_lammps:
        l_end, l_max = drift_lammps()
        print(f"                                                   LAMMPS     end {l_end:+.2e}, max {l_max:.2e}")


if __name__ == "__main__":
    sys.exit(main())
