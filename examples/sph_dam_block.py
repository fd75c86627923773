"""SPH dam block: a compressed block of water released at rest, stepped for a tenth of a second.

The SPH fluid of the `sph` submodule is weakly compressible: each step sums
kernel-weighted densities over the particle pairs closer than the smoothing
length h, turns them into pressures with p = k (rho / rho0 - 1), and
integrates pressure, viscosity and gravity forces. The configuration comes
from the `water()` preset (h = 0.1 m, rho0 = 1000 kg/m^3, k = 200 Pa,
particle mass 0.02 kg), which has no floor or walls: the block falls freely,
and in free fall gravity does not press the water together. What moves the
particles apart is their own pressure.

A lattice of spacing s holds the rest density where each particle has its
full kernel of neighbours when s^3 * rho0 = particle mass, s = 0.027 m. The
block starts on a closer lattice, s = 0.02 m: inside it the summed densities
are above rho0, the pressure is positive, and the block spreads in every
direction while it falls. (At the rest spacing it would contract instead:
particles near the surface miss part of their kernel, so their summed density
falls short of rho0 and their pressure is negative.)
"""
from quorvindel import sph

config = sph.PySphConfig.water()
sim = sph.PySphSimulation(config)
h, rho0, mass = 0.1, 1000.0, 0.02
rest_spacing = (mass / rho0) ** (1.0 / 3.0)
spacing = 0.02
sim.add_particle_block([0.0, 0.0, 0.0], 12, 8, 6, spacing)  # x, y, z counts
print(f"{sim.particle_count()} particles {spacing:.4f} m apart (rest spacing {rest_spacing:.4f} m)")


def size() -> tuple[float, float, float]:
    box = sim.particle_aabb()  # [xmin, ymin, zmin, xmax, ymax, zmax]; None without particles
    assert box is not None
    return box[3] - box[0], box[4] - box[1], box[5] - box[2]


start = size()
dt = 1e-3
steps_per_row = 20
# Densities and pressures are computed at the start of each step, before the
# particles move: after the first step they are those of the initial lattice.
sim.step(dt)
pressure = sim.get_pressure_field()
print(f"initial lattice: densities {sim.min_density():.0f} to {sim.max_density():.0f} kg/m^3, "
      f"pressures {min(pressure):.1f} Pa (corners) to {max(pressure):.1f} Pa (centre)")

print(f"{'t (s)':>6} {'COM y (m)':>10} {'mean rho':>9} {'max rho':>8} {'max |v|':>8} {'KE (J)':>8}  size x, y, z (m)")
for row in range(5):
    for _ in range(steps_per_row - (1 if row == 0 else 0)):
        sim.step(dt)
    com = sim.center_of_mass()
    x, y, z = size()
    print(f"{sim.time():6.3f} {com[1]:10.5f} {sim.mean_density():9.2f} {sim.max_density():8.2f} "
          f"{sim.max_speed():8.4f} {sim.kinetic_energy():8.5f}  {x:.4f} {y:.4f} {z:.4f}")

end = size()
print("the block spread: " + ", ".join(
    f"{axis} {a:.4f} -> {b:.4f} m" for axis, a, b in zip("xyz", start, end)))

# Particles with few neighbours within the smoothing length sit on the surface.
counts = [sim.neighbor_count(i, h) or 0 for i in range(sim.particle_count())]
threshold = max(counts) // 2
surface = sim.surface_particle_indices(h, threshold)
print(f"neighbours within h: {min(counts)} to {max(counts)}; "
      f"{len(surface)} of {sim.particle_count()} particles have fewer than {threshold} (surface)")
# Internal forces cancel in pairs, so only gravity changes the momentum.
py = sim.total_momentum()[1]
expected = sim.particle_count() * mass * -9.81 * sim.time()
print(f"vertical momentum {py:.5f} kg m/s (total mass * g * t = {expected:.5f})")
