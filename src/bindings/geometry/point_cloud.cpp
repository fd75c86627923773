// PyPointCloud: points with normals, voxel thinning and surface reconstruction.
#include <cstdint>
#include <utility>

#include "bindings/common/bindings.hpp"
#include "bindings/geometry/geometry_hooks.hpp"
#include "core/geometry/point_cloud.hpp"

namespace quorvindel::py {

namespace g = quorvindel::geometry;

// Registers PyPointCloud. from_points fills only points, so normals stay empty until
// compute_normals runs.
void register_geometry_point_cloud(nb::module_& sub) {
    using P = g::PointCloud;
    auto cls = add_class<P>(sub, "PyPointCloud", "A point cloud with optional per-point normals.");
    cls.def(nb::init<>(), "Create an empty point cloud.");
    cls.def_static(
        "from_points",
        [](LenientPoints points) {
            // Builds a fresh cloud and moves the accepted points into it instead of copying them
            // again.
            P p;
            p.points = std::move(points.points);
            return p;
        },
        nb::arg("points"), "Cloud from a list of [x, y, z] points; entries with fewer than three numbers are dropped.");
    // The neighbour count is read with get() and then discarded, so compute_normals runs the same
    // way for any k.
    cls.def(
        "compute_normals",
        [](P& p, U64 k) {
            (void)k.get();
            p.compute_normals();
        },
        nb::arg("_k_neighbours"), "Estimate per-point normals via PCA of nearest neighbours (simplified).");
    cls.def("simplify", &P::simplify, nb::arg("voxel_size"),
            "Keep the first point of every voxel of the given size; normals are cleared.");
    cls.def(
        "poisson_reconstruct", [](const P& p) { return p.reconstruct(32); },
        "Reconstruct a closed surface mesh on a grid fixed at 32³ cells.");
    cls.def(
        "poisson_reconstruct_res", [](const P& p, U64 resolution) { return p.reconstruct(resolution.get()); },
        nb::arg("resolution"), "Reconstruct a closed surface mesh with resolution³ cells (clamped to 4..128).");
    cls.def("get_points", [](const P& p) { return p.points; }, "Copy of the points.");
    cls.def("get_normals", [](const P& p) { return p.normals; }, "Copy of the per-point normals.");
    // len and is_empty look at points only.
    cls.def("len", [](const P& p) { return p.points.size(); }, "Number of points.");
    cls.def("is_empty", [](const P& p) { return p.points.empty(); }, "True when the cloud has no points.");
}

}  // namespace quorvindel::py
