// PyTriangleMesh: the geometry submodule's indexed triangle mesh.
#include <cstdint>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/geometry/geometry_parts.hpp"
#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::py {

namespace g = quorvindel::geometry;

namespace {

// Turns the Python index list into plain std::uint64_t values by calling get() on each U64,
// keeping order and length. The reserve avoids regrowth while copying.
std::vector<std::uint64_t> checked_indices(const std::vector<U64>& indices) {
    std::vector<std::uint64_t> out;
    out.reserve(indices.size());
    for (const U64& i : indices) out.push_back(i.get());
    return out;
}

}  // namespace

void register_geometry_mesh(nb::module_& sub) {
    auto cls = add_class<g::TriangleMesh>(sub, "PyTriangleMesh",
                                          "A triangle mesh with vertices, indices, and optional per-vertex normals.");
    cls.def(nb::init<>(), "Create an empty mesh.");
    // Static factory. The vertices accepted by LenientPoints are moved into the mesh, and indices
    // form a flat list read as index triples, so six entries make two triangles.
    cls.def_static(
        "from_raw",
        [](LenientPoints vertices, const std::vector<U64>& indices) {
            return g::TriangleMesh::from_raw(std::move(vertices.points), checked_indices(indices));
        },
        nb::arg("vertices"), nb::arg("indices"),
        "Mesh from a list of [x, y, z] vertices and a flat list of vertex indices; normals are computed.");
    cls.def("compute_normals", &g::TriangleMesh::compute_normals, "Recompute area-weighted per-vertex normals.");
    cls.def("repair", &g::TriangleMesh::repair,
            "Remove triangles that name missing vertices, repeat a vertex or have no area.");
    // The pass count goes through get() before reaching smooth; a count of zero is passed on
    // unchanged.
    cls.def(
        "smooth", [](g::TriangleMesh& m, U64 iterations) { m.smooth(iterations.get()); }, nb::arg("iterations"),
        "Laplacian smoothing with the given number of passes; normals are recomputed.");
    cls.def("compute_volume", &g::TriangleMesh::compute_volume, "Enclosed volume (never negative).");
    cls.def("compute_surface_area", &g::TriangleMesh::compute_surface_area, "Total area of the triangles.");
    cls.def("triangle_count", &g::TriangleMesh::triangle_count, "Number of index triples.");
    // The get_* methods return copies of the member vectors, so editing a returned list leaves the
    // mesh unchanged.
    cls.def("get_vertices", [](const g::TriangleMesh& m) { return m.vertices; }, "Copy of the vertex positions.");
    cls.def("get_indices", [](const g::TriangleMesh& m) { return m.indices; }, "Copy of the flat index list.");
    cls.def("get_normals", [](const g::TriangleMesh& m) { return m.normals; }, "Copy of the per-vertex normals.");
}

}  // namespace quorvindel::py
