"""Render a lit, colour-mapped sphere with the software rasterizer and save it as PNG.

`viz.generate_sphere_mesh` builds a latitude-longitude sphere; the mesh
renderer fills an RGBA byte buffer (orthographic view along the z axis, one
fixed light, depth buffer). Nothing is drawn on screen: the script writes
the bytes as a PNG file with the standard library alone (zlib and struct).

    python examples/render_sphere.py [output.png]     (default: sphere.png)
"""
import struct
import sys
import zlib

from quorvindel import viz


def write_png(path: str, width: int, height: int, rgba: bytes) -> None:
    """Writes 8-bit RGBA pixels (rows top to bottom) as a PNG file."""

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    stride = width * 4
    # Every row starts with its filter type; 0 = stored as is.
    raw = b"".join(b"\x00" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


path = sys.argv[1] if len(sys.argv) > 1 else "sphere.png"
width = height = 256

vertices, _normals, indices = viz.generate_sphere_mesh(1.0, 48, 96)
# The depth test keeps the surface of smallest z, so the image shows the
# sphere's z < 0 half, while the fixed light shines along +z onto the other
# half. Reversing every triangle reverses the normals the renderer derives
# from the winding, which turns the visible half towards the light.
for t in range(0, len(indices), 3):
    indices[t + 1], indices[t + 2] = indices[t + 2], indices[t + 1]

renderer = viz.PyMeshRenderer(vertices, indices, viz.PyMaterial.silver())
# Colour by height: y of each vertex mapped through viridis over [-1, 1].
heights = vertices[1::3]
renderer.apply_colormap(heights, viz.PyColormap(viz.ColormapKind.Viridis, -1.0, 1.0))
print(f"sphere: {renderer.vertex_count()} vertices, {renderer.triangle_count()} triangles")

pixels = renderer.render_to_buffer(width, height, [0, 0, 0, 0])  # transparent background
write_png(path, width, height, pixels)

covered = sum(1 for a in pixels[3::4] if a == 255)
disc = 3.141592653589793 * (0.4 * width) ** 2  # the fit spans the middle 80 % of the image
centre = (height // 2 * width + width // 2) * 4
print(f"wrote {path}: {width} x {height} RGBA, {len(pixels)} bytes of pixels")
print(f"covered pixels: {covered} (a disc of radius 0.4 * width: {disc:.0f})")
print(f"centre pixel RGBA: {tuple(pixels[centre:centre + 4])}")
