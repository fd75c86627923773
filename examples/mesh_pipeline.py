"""Mesh pipeline: OBJ text in, a boolean difference, quality measures, OBJ text out.

The `geometry` submodule reads and writes OBJ as Python strings (the caller
does the file input and output). The script cuts a 1 m cube out of the middle
of a 2 m cube, which leaves a hollow box: the booleans keep or drop whole
triangles, so they are exact for surfaces that do not cross, as here. It
prints the volume and area before and after, the triangle quality of the
result, and writes the result as OBJ to a temporary file and reads it back.
"""
import os
import tempfile

from quorvindel import geometry

# A unit cube as OBJ text: 8 vertices, 6 quad faces, counter-clockwise seen
# from outside. The reader splits each quad into two triangles.
CUBE_OBJ = """# unit cube
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
f 1 4 3 2
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
"""

big = geometry.py_obj_string_to_mesh(CUBE_OBJ)
small = geometry.py_obj_string_to_mesh(CUBE_OBJ)
# Scale the first cube to 2 m; move the second into its middle.
geometry.PyGeometryTransform.identity().with_scale(2.0).apply_to_mesh(big)
geometry.PyGeometryTransform.identity().translate([0.5, 0.5, 0.5]).apply_to_mesh(small)

for name, mesh in (("outer cube", big), ("inner cube", small)):
    print(f"{name}: {mesh.triangle_count()} triangles, volume {mesh.compute_volume():.3f} m^3, "
          f"area {mesh.compute_surface_area():.3f} m^2")

hollow = geometry.PyCsg.subtraction(big, small)
print(f"difference: {len(hollow.get_vertices())} vertices, {hollow.triangle_count()} triangles, "
      f"volume {hollow.compute_volume():.3f} m^3, area {hollow.compute_surface_area():.3f} m^2")
joined = geometry.PyCsg.union(big, small)
print(f"union: {joined.triangle_count()} triangles (the inner cube is swallowed), "
      f"volume {joined.compute_volume():.3f} m^3")

quality = geometry.PyMeshQuality.compute(hollow)
ratios = quality.aspect_ratios
print(f"aspect ratio (1 = equilateral): mean {quality.mean_aspect_ratio():.4f}, "
      f"range {min(ratios):.4f} to {max(ratios):.4f}")
print(f"skewness: max {max(quality.skewness):.3f}; worst three triangles: {quality.worst_elements(3)}")

text = geometry.py_mesh_to_obj_string(hollow)
lines = text.splitlines()
print(f"OBJ out: {sum(l.startswith('v ') for l in lines)} v, {sum(l.startswith('vn ') for l in lines)} vn, "
      f"{sum(l.startswith('f ') for l in lines)} f lines; first lines: {' | '.join(lines[:3])}")
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "hollow_box.obj")
    with open(path, "w") as f:
        f.write(text)
    with open(path) as f:
        again = geometry.py_obj_string_to_mesh(f.read())
print(f"read back from {os.path.basename(path)}: {again.triangle_count()} triangles, "
      f"volume {again.compute_volume():.3f} m^3")
