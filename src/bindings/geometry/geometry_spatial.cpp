// Spatial classes of the geometry submodule: PyHeightfield, PySpatialHash,
// PyAabb, PyBvhNode and PyBvh.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/geometry/geometry_parts.hpp"
#include "core/geometry/bvh.hpp"
#include "core/geometry/heightfield.hpp"
#include "core/geometry/spatial_hash.hpp"

namespace quorvindel::py {

namespace g = quorvindel::geometry;

// Registers PyHeightfield. The custom __init__ converts the two counts from U64 and builds the
// object with placement new in the storage nanobind provides.
void register_geometry_heightfield(nb::module_& sub) {
    auto cls = add_class<g::Heightfield>(sub, "PyHeightfield", "A heightfield terrain represented as a regular grid.");
    cls.def(
        "__init__",
        [](g::Heightfield* self, U64 cols, U64 rows, double scale_x, double scale_z, double scale_y) {
            // Arguments are forwarded in the order cols, rows, scale_x, scale_z, scale_y, which is
            // the same order the Python signature declares.
            new (self) g::Heightfield(cols.get(), rows.get(), scale_x, scale_z, scale_y);
        },
        nb::arg("cols"), nb::arg("rows"), nb::arg("scale_x"), nb::arg("scale_z"), nb::arg("scale_y"),
        "Flat terrain of cols x rows samples spaced scale_x and scale_z apart; heights are scaled by scale_y.");
    // Column and row are converted with get() before the call. The value is stored raw; scale_y is
    // not applied here.
    cls.def(
        "set_height", [](g::Heightfield& h, U64 col, U64 row, double v) { h.set_height(col.get(), row.get(), v); },
        nb::arg("col"), nb::arg("row"), nb::arg("h"), "Store a raw height; positions outside the grid are ignored.");
    cls.def("height_at", &g::Heightfield::height_at, nb::arg("x"), nb::arg("z"),
            "Bilinearly interpolated terrain height (m) at world (x, z).");
    cls.def("normal_at", &g::Heightfield::normal_at, nb::arg("x"), nb::arg("z"),
            "Unit surface normal at world (x, z).");
    cls.def(
        "raycast",
        [](const g::Heightfield& h, LenientPoint origin, LenientPoint direction) -> std::optional<double> {
            // An origin or direction with fewer than three numbers returns None without calling
            // the core raycast. Otherwise the core result, a distance or nothing, is passed
            // through.
            if (!origin.complete() || !direction.complete()) return std::nullopt;
            return h.raycast(origin, direction);
        },
        nb::arg("origin"), nb::arg("direction"),
        "Distance (m) to the first marched sample at or below the terrain, or None.");
    // The cols and rows setters assign only the count; data is left as it is.
    cls.def_prop_rw(
        "cols", [](const g::Heightfield& h) { return h.cols; }, [](g::Heightfield& h, U64 v) { h.cols = v.get(); },
        "Number of columns (X axis).");
    cls.def_prop_rw(
        "rows", [](const g::Heightfield& h) { return h.rows; }, [](g::Heightfield& h, U64 v) { h.rows = v.get(); },
        "Number of rows (Z axis).");
    // Read-only copy of the height vector, one entry per sample in row-major order, so sample
    // (col, row) sits at row * cols + col.
    cls.def_prop_ro("data", [](const g::Heightfield& h) { return h.data; }, "Raw heights in row-major order.");
    cls.def_rw("scale_x", &g::Heightfield::scale_x, "World distance between neighbouring columns (m).");
    cls.def_rw("scale_z", &g::Heightfield::scale_z, "World distance between neighbouring rows (m).");
    cls.def_rw("scale_y", &g::Heightfield::scale_y, "Factor applied to every raw height.");
}

// Registers PySpatialHash. Ids come from insert and are the keys that remove takes and that the
// queries return.
void register_geometry_spatial_hash(nb::module_& sub) {
    auto cls = add_class<g::SpatialHash>(sub, "PySpatialHash", "A spatial hash map of 3-D points in cubic cells.");
    cls.def(nb::init<double>(), nb::arg("cell_size"), "Empty hash with the given cell edge length.");
    // An incomplete point returns 0 and stores nothing; a complete one gets whatever id h.insert
    // chooses.
    cls.def(
        "insert", [](g::SpatialHash& h, LenientPoint p) -> std::uint64_t { return p.complete() ? h.insert(p) : 0; },
        nb::arg("p"), "Store a point and return its id (0 and nothing stored for fewer than three numbers).");
    // remove detaches the id from its cell only. The point stays in points, so get_points still
    // lists it.
    cls.def(
        "remove", [](g::SpatialHash& h, U64 id) { h.remove(id.get()); }, nb::arg("id"),
        "Detach an id from its cell; the point stays listed.");
    cls.def(
        "query",
        [](const g::SpatialHash& h, LenientPoint p) {
            // Incomplete points give an empty list rather than an error, and the same holds for
            // sphere_query's center.
            return p.complete() ? h.query(p) : std::vector<std::uint64_t>{};
        },
        nb::arg("p"), "Ids in the cell that holds the point.");
    cls.def(
        "sphere_query",
        [](const g::SpatialHash& h, LenientPoint center, double radius) {
            return center.complete() ? h.sphere_query(center, radius) : std::vector<std::uint64_t>{};
        },
        nb::arg("center"), nb::arg("radius"), "Ids of the points within radius (m) of center.");
    cls.def("get_points", [](const g::SpatialHash& h) { return h.points; }, "Every stored point in id order.");
    cls.def_rw("cell_size", &g::SpatialHash::cell_size, "Cell size determines resolution of the hash grid.");
}

// Registers PyAabb, PyBvhNode and PyBvh in that order. This way PyBvh.build can take PyAabb lists
// and nodes can return a PyAabb from get_aabb.
void register_geometry_bvh(nb::module_& sub) {
    auto aabb = add_class<g::Aabb>(sub, "PyAabb", "An axis-aligned bounding box.");
    // Copies each argument's p into the box, min first, then max, building it in place.
    aabb.def(
        "__init__", [](g::Aabb* self, LenientPoint min, LenientPoint max) { new (self) g::Aabb{min.p, max.p}; },
        nb::arg("min"), nb::arg("max"), "Box from its minimum and maximum corners.");
    aabb.def("get_min", [](const g::Aabb& b) { return b.min; }, "The minimum corner.");
    aabb.def("get_max", [](const g::Aabb& b) { return b.max; }, "The maximum corner.");
    aabb.def("center", &g::Aabb::center, "Centre of the box.");
    aabb.def("half_extents", &g::Aabb::half_extents, "Half of the box's extent on each axis.");
    aabb.def("surface_area", &g::Aabb::surface_area, "Surface area of the box.");
    aabb.def("overlaps", &g::Aabb::overlaps, nb::arg("other"), "Whether the boxes overlap (touching counts).");

    auto node = add_class<g::BvhNode>(sub, "PyBvhNode", "A node in the BVH tree.");
    no_constructor(node);
    node.def("get_aabb", [](const g::BvhNode& n) { return n.aabb; }, "The node's box.");
    // left, right and root are positions in the node list that node_count counts, not node
    // objects. item is the item number of a leaf.
    node.def_prop_ro("left", [](const g::BvhNode& n) { return n.left; }, "Position of the left child.");
    node.def_prop_ro("right", [](const g::BvhNode& n) { return n.right; }, "Position of the right child.");
    node.def_prop_ro("item", [](const g::BvhNode& n) { return n.item; }, "Item of a leaf.");

    auto bvh = add_class<g::Bvh>(sub, "PyBvh", "A BVH (Bounding Volume Hierarchy) over AABBs.");
    no_constructor(bvh);
    // build takes the converted list by value and moves that copy into Bvh::build, so later edits
    // to the Python boxes don't reach the tree.
    bvh.def_static(
        "build", [](std::vector<g::Aabb> aabbs) { return g::Bvh::build(std::move(aabbs)); }, nb::arg("aabbs"),
        "Build a tree over copies of the given boxes.");
    bvh.def("query_aabb", &g::Bvh::query_aabb, nb::arg("query"), "Items whose boxes overlap the query box.");
    bvh.def(
        "raycast",
        [](const g::Bvh& t, LenientPoint origin, LenientPoint direction) {
            // An incomplete origin or direction gives an empty hit list, the same shape of result
            // as a miss.
            if (!origin.complete() || !direction.complete()) return std::vector<std::pair<double, std::uint64_t>>{};
            return t.raycast(origin, direction);
        },
        nb::arg("origin"), nb::arg("direction"), "Ray hits as (distance, item), nearest first (distances in m).");
    bvh.def(
        "nearest_neighbor",
        [](const g::Bvh& t, LenientPoint point) -> std::optional<std::uint64_t> {
            // Returns None for an incomplete point. Otherwise the core result, which can also be
            // empty, is passed through.
            if (!point.complete()) return std::nullopt;
            return t.nearest_neighbor(point);
        },
        nb::arg("point"), "Item whose box centre lies nearest to the point, or None.");
    bvh.def("node_count", [](const g::Bvh& t) { return t.nodes.size(); }, "Number of nodes.");
    // get_items copies the stored boxes, indexed by item number.
    bvh.def("get_items", [](const g::Bvh& t) { return t.items; }, "Copies of the boxes, in item order.");
    bvh.def_prop_ro("root", [](const g::Bvh& t) { return t.root; }, "Position of the root node.");
}

}  // namespace quorvindel::py
