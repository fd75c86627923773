/*
 * Exposes the uniform spatial hash grid to Python. Each method unwraps its U32 id, Vec3 position
 * or U64 count with get() and forwards to SpatialGrid, or is bound directly to a member function.
 * The grid is built from a single cell size and holds points keyed by id. Insert, update, remove
 * and the radius, box and nearest queries all work on that one store, so mutations show up in the
 * queries that follow.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/queries/spatial_grid.hpp"

namespace quorvindel::py {

namespace q = quorvindel::queries;

void register_spatial_grid(nb::module_& m) {
    auto cls = add_class<q::SpatialGrid>(m, "SpatialGrid",
                                         "Uniform spatial hash grid for fast neighbourhood and overlap queries.");
    // The only constructor takes the cell size as a double and forwards it unchanged.
    cls.def(nb::init<double>(), nb::arg("cell_size"));
    cls.def(
        "insert", [](q::SpatialGrid& self, U32 id, Vec3 position) { self.insert(id.get(), position.get()); },
        nb::arg("id"), nb::arg("position"), "Insert the point id, or move it when it exists.");
    cls.def(
        "update", [](q::SpatialGrid& self, U32 id, Vec3 position) { self.update(id.get(), position.get()); },
        nb::arg("id"), nb::arg("position"), "Move the point id; nothing when it does not exist.");
    cls.def(
        "remove", [](q::SpatialGrid& self, U32 id) { self.remove(id.get()); }, nb::arg("id"),
        "Remove the point id, if any.");
    cls.def(
        "contains", [](const q::SpatialGrid& self, U32 id) { return self.contains(id.get()); }, nb::arg("id"),
        "Whether the point id exists.");
    cls.def(
        "position", [](const q::SpatialGrid& self, U32 id) { return self.position(id.get()); }, nb::arg("id"),
        "The stored position [x, y, z] (m) of id, or None.");
    cls.def("clear", &q::SpatialGrid::clear, "Remove every point.");
    cls.def("len", &q::SpatialGrid::len, "Number of points.");
    cls.def("is_empty", &q::SpatialGrid::is_empty, "True when there is no point.");
    cls.def(
        "query_radius",
        [](const q::SpatialGrid& self, Vec3 center, double radius) { return self.query_radius(center.get(), radius); },
        nb::arg("center"), nb::arg("radius"), "Ids within radius (m) of center, in insertion order.");
    cls.def(
        "query_aabb",
        [](const q::SpatialGrid& self, Vec3 min, Vec3 max) { return self.query_aabb(min.get(), max.get()); },
        nb::arg("min"), nb::arg("max"), "Ids whose position lies in the box (bounds inclusive), in insertion order.");
    cls.def(
        "nearest", [](const q::SpatialGrid& self, Vec3 point) { return self.nearest(point.get()); }, nb::arg("point"),
        "(id, distance) of the nearest point (distance in m), or None when the grid is empty.");
    cls.def(
        "k_nearest", [](const q::SpatialGrid& self, Vec3 point, U64 k) { return self.k_nearest(point.get(), k.get()); },
        nb::arg("point"), nb::arg("k"), "The k nearest points as (id, distance) tuples (m), nearest first.");
    // Bound straight to the member function, so radius is passed through unchanged.
    cls.def("pairs_within_radius", &q::SpatialGrid::pairs_within_radius, nb::arg("radius"),
            "Every pair (smaller id, larger id) of points within radius (m) of each other.");
}

}  // namespace quorvindel::py
