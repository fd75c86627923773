// A point cloud with per-point normals, voxel thinning and surface
// reconstruction: an implicit moving-least-squares function sampled on a
// regular grid, its zero level set extracted by marching cubes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::geometry {

// Normals pointing away from the centroid: (p - c) / |p - c|, or (0, 0, 0)
// when |p - c| < 1e-15.
std::vector<Vec3> radial_normals(const std::vector<Vec3>& points);

struct PointCloud {
    std::vector<Vec3> points;
    std::vector<Vec3> normals;  // empty until compute_normals

    void compute_normals() { normals = radial_normals(points); }
    // Keeps the first point of every voxel of edge `voxel_size`, in the order
    // the voxels were first met, and empties the normals.
    void simplify(double voxel_size);
    // Surface at r cells per axis, r clamped to [4, 128].
    TriangleMesh reconstruct(std::uint64_t resolution) const;
};

// Mean nearest-neighbour distance over the first min(n, 100) points, or 0.1
// when no distance counts or the mean is not above 1e-12.
double point_spacing(const std::vector<Vec3>& points);

// Samples of the implicit function
//   f(q) = sum w_j n_j . (q - p_j) / sum w_j,  w_j = exp(-|q - p_j|^2 / h^2)
// (1.0 where sum w_j < 1e-12) at the grid points of `bounds` with n cells per
// axis, x fastest. Exactly the values of evaluating every point at every
// grid point in ascending order.
std::vector<double> implicit_samples(const std::vector<Vec3>& points, const std::vector<Vec3>& normals, double h,
                                     const std::array<double, 6>& bounds, std::uint64_t n);

}  // namespace quorvindel::geometry
