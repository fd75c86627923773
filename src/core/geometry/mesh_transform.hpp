// A uniform scale, a rotation about an axis through the origin and a
// translation, applied in that order; and per-triangle quality measures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::geometry {

struct GeometryTransform {
    Vec3 translation{0.0, 0.0, 0.0};
    Vec3 axis{0.0, 1.0, 0.0};
    double angle = 0.0;
    double scale = 1.0;

    // scale, then Rodrigues' rotation about the unit axis ((0, 0, 0) when
    // shorter than 1e-15), then translation.
    Vec3 apply_point(const Vec3& p) const;
    // Every vertex transformed in place; normals recomputed.
    void apply_to_mesh(TriangleMesh& mesh) const;

private:
    Vec3 apply(const Vec3& p, const Vec3& k, double c, double s) const;
};

struct MeshQuality {
    std::vector<double> aspect_ratios;
    std::vector<double> jacobians;
    std::vector<double> skewness;
    std::vector<double> areas;

    // One entry per complete index triple; triangles naming a missing vertex
    // get NaN measures and area 0.
    static MeshQuality compute(const TriangleMesh& mesh);
    // Positions of the n largest finite aspect ratios, largest first, ties in
    // ascending position.
    std::vector<std::uint64_t> worst_elements(std::uint64_t n) const;
    // Mean of the finite aspect ratios (0 when there is none).
    double mean_aspect_ratio() const;
};

}  // namespace quorvindel::geometry
