"""Lid-driven cavity: a square box of fluid whose top wall slides to the right.

The 2-D lattice Boltzmann solver works in lattice units (cell size 1, time
step 1). The box is framed by no-slip walls; the top row is driven at the lid
velocity. After the flow has developed, the script prints the horizontal
velocity along the vertical centre line and the vertical velocity along the
horizontal centre line: the classic profiles of this benchmark flow.
"""
from quorvindel import lbm

config = lbm.PyLbmConfig.lid_driven_cavity()  # 64 x 64 cells
sim = lbm.PyLbmSimulation(config)
sim.add_enclosing_walls()
sim.set_lid_velocity([0.1, 0.0])  # lid speed in lattice units

nu = config.viscosity
print(f"grid {sim.width} x {sim.height}, viscosity {nu:g}, omega {config.omega():.4f}")
print(f"Reynolds number of the lid: {0.1 * (sim.width - 2) / nu:.0f}")

sim.run(4000)
stats = sim.collect_stats()
print(f"after {stats.step_count} steps: mean density {stats.mean_density:.6f}, "
      f"max speed {stats.max_speed:.4f}, enstrophy {stats.enstrophy:.3e}")

mid_x = sim.width // 2
mid_y = sim.height // 2
step = 7
print("\nu_x along the vertical centre line (x = %d)" % mid_x)
for y in range(sim.height - 2, 0, -step):
    ux, _ = sim.velocity_at(mid_x, y)
    print(f"  y = {y:2d}  u_x = {ux:+.5f}")
print("\nu_y along the horizontal centre line (y = %d)" % mid_y)
for x in range(1, sim.width - 1, step):
    _, uy = sim.velocity_at(x, mid_y)
    print(f"  x = {x:2d}  u_y = {uy:+.5f}")
