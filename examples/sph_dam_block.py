"""SPH dam block: a block of water released at rest, stepped for a tenth of a second.

The SPH fluid of the `sph` submodule is weakly compressible: each step sums
kernel-weighted densities over all particle pairs, turns them into pressures
with p = k (rho / rho0 - 1), and integrates pressure, viscosity and gravity
forces. The configuration comes from the `water()` preset, which has no
floor, so the block slumps under its own pressure while it falls.

The particles start on a cubic lattice whose spacing gives roughly the rest
density: spacing^3 * rho0 = particle mass.
"""
from quorvindel import sph

config = sph.PySphConfig.water()  # h = 0.1 m, rho0 = 1000 kg/m^3, particle mass 0.02 kg
sim = sph.PySphSimulation(config)
spacing = (0.02 / 1000.0) ** (1.0 / 3.0)
sim.add_particle_block([0.0, 0.0, 0.0], 12, 8, 4, spacing)  # x, y, z counts
print(f"{sim.particle_count()} particles, spacing {spacing:.4f} m")

dt = 1e-3
print(f"{'t (s)':>6} {'COM y (m)':>10} {'mean rho':>9} {'rho var':>9} {'max |v|':>8} {'KE (J)':>9}  width x (m)")
for frame in range(6):
    if frame:
        for _ in range(20):
            sim.step(dt)
    box = sim.particle_aabb()  # [xmin, ymin, zmin, xmax, ymax, zmax]; None without particles
    assert box is not None
    com = sim.center_of_mass()
    print(f"{sim.time():6.3f} {com[1]:10.5f} {sim.mean_density():9.2f} {sim.density_variance():9.2f} "
          f"{sim.max_speed():8.4f} {sim.kinetic_energy():9.5f}  {box[3] - box[0]:.4f}")

# Particles with few neighbours within the smoothing length sit on the surface.
h = 0.1
counts = [sim.neighbor_count(i, h) or 0 for i in range(sim.particle_count())]
threshold = max(counts) // 2
surface = sim.surface_particle_indices(h, threshold)
print(f"neighbours within h: {min(counts)} to {max(counts)}; "
      f"{len(surface)} of {sim.particle_count()} particles have fewer than {threshold} (surface)")
# Internal forces cancel in pairs, so only gravity changes the momentum.
py = sim.total_momentum()[1]
expected = sim.particle_count() * 0.02 * -9.81 * sim.time()
print(f"vertical momentum {py:.5f} kg m/s (total mass * g * t = {expected:.5f})")
