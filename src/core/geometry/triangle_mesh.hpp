// The indexed triangle mesh of the geometry submodule and the plain mesh
// record exchanged with the mesh operations.
//
// Meshes are lenient: index numbers are stored unchanged and checked only
// where a triangle is used. A triangle is valid when all three numbers name
// existing vertices; only valid triangles contribute to normals, smoothing,
// volume and area.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::geometry {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint64_t> indices;  // complete groups of three are triangles
    std::vector<Vec3> normals;           // per vertex; empty in a new mesh

    // Mesh from points and indices, normals computed.
    static TriangleMesh from_raw(std::vector<Vec3> vertices, std::vector<std::uint64_t> indices);

    std::size_t triangle_count() const { return indices.size() / 3; }
    // True when all three numbers of triangle t (t < triangle_count()) name vertices.
    bool triangle_valid(std::size_t t) const {
        const std::size_t n = vertices.size();
        return indices[3 * t] < n && indices[3 * t + 1] < n && indices[3 * t + 2] < n;
    }

    // Calls f(a, b, c) with the vertex numbers of every valid triangle, in
    // index order.
    template <class F>
    void for_each_valid_triangle(F&& f) const {
        const std::size_t tris = triangle_count();
        for (std::size_t t = 0; t < tris; ++t)
            if (triangle_valid(t)) f(indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]);
    }

    // Area-weighted vertex normals: the unnormalised edge cross product of every
    // valid triangle is added to its three vertices, then each sum is scaled to
    // unit length ((0, 0, 0) below 1e-15).
    void compute_normals();
    // Keeps the triangles that are valid, name three different vertices and
    // have an edge cross product longer than 1e-15; drops a trailing
    // incomplete group. Vertices and normals are left as they are.
    void repair();
    // Laplacian smoothing: each pass moves every vertex used by a valid
    // triangle half way towards the mean of its triangle neighbours. Normals
    // are recomputed afterwards.
    void smooth(std::uint64_t iterations);
    // |sum of A . (B x C)| / 6 over the valid triangles.
    double compute_volume() const;
    // Sum of 0.5 |(B - A) x (C - A)| over the valid triangles.
    double compute_surface_area() const;
};

// Plain mesh record: vertices and index triples.
struct SimpleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<std::uint64_t, 3>> triangles;
};

// The triangle mesh of a plain record, triangles written out in order and
// normals computed.
TriangleMesh simple_to_py(SimpleMesh&& mesh);

}  // namespace quorvindel::geometry
