"""Lennard-Jones molecular dynamics: energies of a small argon-like gas over time.

Reduced units throughout (epsilon = sigma = mass = k_B = 1). 125 atoms start
on a cubic lattice in a periodic box of side 10 with random velocities (zero
total momentum). The first run is microcanonical (NVE): kinetic and potential
energy trade places while their sum stays nearly constant, which is the check
of a sound velocity-Verlet integrator. The second run switches on the
velocity-rescaling thermostat at a target temperature of 1.2.
"""
import random

from quorvindel import md

config = md.PyMdConfig.argon_reduced()  # box 10, cut-off 2.5
config.target_temperature = None  # no thermostat: NVE
sim = md.PyMdSimulation(config)

rng = random.Random(7)
n_side, spacing = 5, 2.0
velocities = []
for ix in range(n_side):
    for iy in range(n_side):
        for iz in range(n_side):
            sim.add_atom([0.5 + ix * spacing, 0.5 + iy * spacing, 0.5 + iz * spacing], 0)
            velocities.append([rng.gauss(0.0, 1.0) for _ in range(3)])
# Remove the centre-of-mass drift, then hand the velocities to the atoms.
mean = [sum(v[k] for v in velocities) / len(velocities) for k in range(3)]
for i, v in enumerate(velocities):
    sim.set_velocity(i, [v[k] - mean[k] for k in range(3)])

dt = 0.005
print(f"{sim.atom_count()} atoms, box {config.box_size}, dt {dt}")
print(f"{'step':>5} {'time':>6} {'kinetic':>9} {'potential':>10} {'total':>9} {'T':>6}")


def report() -> None:
    print(f"{sim.step_count():5d} {sim.time():6.2f} {sim.kinetic_energy():9.3f} "
          f"{sim.potential_energy():10.3f} {sim.total_energy():9.3f} {sim.temperature():6.3f}")


sim.step(dt)  # the first step computes the forces that later steps start from
report()
for _ in range(5):
    sim.run(dt, 100)
    report()

print("thermostat on, target T = 1.2")
sim.set_target_temperature(1.2)
sim.set_thermostat(True)
for _ in range(3):
    sim.run(dt, 100)
    report()
