// Triangle-mesh helpers of the viz submodule: area-weighted vertex normals,
// box and latitude-longitude sphere generators, and HSV to RGB.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorvindel::viz {

struct MeshData {
    std::vector<double> vertices;  // x0, y0, z0, x1, ...
    std::vector<double> normals;   // one unit normal per vertex
    std::vector<std::uint32_t> indices;
};

// Throws std::out_of_range when an index names no complete vertex triple.
void check_indices(const std::vector<double>& vertices, const std::vector<std::uint32_t>& indices);

// Per-vertex normals: each vertex sums the un-normalised face vectors
// (p1 − p0) × (p2 − p0) of its triangles, so larger faces weigh more, and the
// sum is normalised when longer than 1e-12. The result is as long as the
// vertex list. Every index must name a vertex (see check_indices).
std::vector<double> vertex_normals(const std::vector<double>& vertices, const std::vector<std::uint32_t>& indices);

// Axis-aligned box centred on the origin: 24 vertices (four per face, faces
// +x, −x, +y, −y, +z, −z), outward normals, triangles counter-clockwise seen
// from outside.
MeshData box_mesh(const std::array<double, 3>& half_extents);

// Sphere about the origin with +y as the polar axis: (lat + 1)·(lon + 1)
// vertices ring by ring from the north pole, seam column repeated; triangles
// counter-clockwise seen from outside (none when lat or lon is 0).
MeshData sphere_mesh(double radius, std::uint32_t lat, std::uint32_t lon);

// Hue in turns; s and v unclamped.
std::array<double, 3> hsv_to_rgb(double h, double s, double v);

}  // namespace quorvindel::viz
