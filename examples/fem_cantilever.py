"""FEM cantilever: a steel plate clamped on its left edge, loaded down at its free end.

The `fem` submodule solves plane stress on constant-strain triangles with a
dense conjugate-gradient solver. The script meshes a 1 m x 0.1 m plate, 1 cm
thick, pins every node of the left edge, hangs 1 kN on the right edge and
prints the tip deflection (next to the Euler-Bernoulli beam value
F L^3 / (3 E I), which linear triangles approach from below as the mesh is
refined) and the largest von Mises stress (next to the beam's bending stress
at the clamp, 6 F L / (t H^2)).
"""
from quorvindel import fem

length, height, thickness = 1.0, 0.1, 0.01  # m
load = -1000.0  # N, downwards
nx, ny = 40, 4

mesh = fem.PyFemMesh()
steel = fem.PyFemMaterial.steel()
material = mesh.add_material(steel)
mesh.build_rectangle([0.0, 0.0, length, height], [nx, ny], material, thickness)
mesh.pin_left_boundary(1e-9)  # clamp: both displacements of the left edge held at zero

# Share the load between the nodes of the right edge.
right = mesh.right_boundary_nodes(1e-9)
for node in right:
    mesh.apply_nodal_force(node, 0.0, load / len(right))
print(f"{mesh.num_nodes()} nodes, {mesh.num_elements()} triangles, {mesh.num_dofs()} unknowns")

solver = fem.PyFemSolver.with_settings(20000, 1e-8)
result = solver.solve(mesh)
assert result is not None  # None only for a mesh without nodes or elements
print(f"conjugate gradients: {result.solver_iterations} iterations, converged: {result.converged}")

tip = mesh.closest_node(length, height / 2)
assert tip is not None
displacement = result.node_displacement(tip)
assert displacement is not None
uy = displacement[1]
inertia = thickness * height**3 / 12.0
beam = load * length**3 / (3.0 * steel.young_modulus * inertia)
print(f"tip deflection: {uy * 1e3:.3f} mm  (beam theory {beam * 1e3:.3f} mm)")

bending = 6.0 * abs(load) * length / (thickness * height**2)
print(f"max von Mises stress: {result.max_von_mises() / 1e6:.1f} MPa  "
      f"(beam bending stress at the clamp {bending / 1e6:.1f} MPa)")
print(f"mean von Mises stress: {result.mean_von_mises() / 1e6:.1f} MPa")
