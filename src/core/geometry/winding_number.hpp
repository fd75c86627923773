// Generalized winding numbers of points with respect to a triangle mesh:
// the signed solid angles of the triangles (Van Oosterom and Strackee),
// summed in triangle order, over 4 pi.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::geometry {

// The corners of every triangle of a mesh, one array per coordinate, so the
// sums stream through memory without index lookups. The mesh's triangles
// must name existing vertices.
class WindingField {
public:
    explicit WindingField(const SimpleMesh& mesh);

    // Winding number of p: sum of atan2(N, D) / 2 pi, skipping triangles with
    // a corner within 1e-10 of p.
    double winding_number(const Vec3& p) const;

    // |winding_number(p)| > 0.5 (false for NaN), bit for bit. Most points are
    // decided by a sum of a close atan2 evaluated two triangles at a time; the
    // exact sum runs only where that sum lies too near the threshold.
    bool encloses(const Vec3& p) const;

private:
    std::size_t count_ = 0;
    std::array<std::vector<double>, 9> corner_;  // ax, ay, az, bx, ..., cz
    bool bounded_ = true;                        // every corner within 1e100
};

}  // namespace quorvindel::geometry
