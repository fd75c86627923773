// The world submodule's geometry classes PyAabb, PySphere and PyConvexHull.
// Every point argument here is exactly three numbers.
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/geometry/world_shapes.hpp"

namespace quorvindel::py {

namespace g = quorvindel::geometry;

namespace {

// Unwraps each three-number Vec3 argument with get() into a quorvindel::Vec3, keeping order. The
// hull's constructor and vertices setter use it.
std::vector<quorvindel::Vec3> exact_points(const std::vector<Vec3>& points) {
    std::vector<quorvindel::Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(p.get());
    return out;
}

// Registers the world PyAabb. Every point argument is the exact Vec3 wrapper, so corners are read
// through get().
void register_world_aabb(nb::module_& world) {
    auto cls = add_class<g::WorldAabb>(world, "PyAabb", "Axis-aligned bounding box (AABB) in 3-D.");
    // The box is built in place from min then max without reordering. So min [1,1,1] with max
    // [0,0,0] gives an inverted box, whose volume is 0.
    cls.def(
        "__init__", [](g::WorldAabb* self, Vec3 min, Vec3 max) { new (self) g::WorldAabb{min.get(), max.get()}; },
        nb::arg("min"), nb::arg("max"), "Box from its minimum and maximum corners.");
    // The getter returns the stored corner; the setter replaces this corner alone.
    cls.def_prop_rw(
        "min", [](const g::WorldAabb& b) { return b.min; }, [](g::WorldAabb& b, Vec3 v) { b.min = v.get(); },
        "Minimum corner `[xmin, ymin, zmin]`.");
    cls.def_prop_rw(
        "max", [](const g::WorldAabb& b) { return b.max; }, [](g::WorldAabb& b, Vec3 v) { b.max = v.get(); },
        "Maximum corner `[xmax, ymax, zmax]`.");
    cls.def_static("unit", &g::WorldAabb::unit, "The box from [-0.5, -0.5, -0.5] to [0.5, 0.5, 0.5].");
    // center and he are read through get(). A centre [1,2,3] with he [1,1,1] gives the box from
    // [0,1,2] to [2,3,4].
    cls.def_static(
        "from_center_half_extents",
        [](Vec3 center, Vec3 he) { return g::WorldAabb::from_center_half_extents(center.get(), he.get()); },
        nb::arg("center"), nb::arg("he"), "Box from its centre and half extents.");
    cls.def("center", &g::WorldAabb::center, "Centre of the box.");
    cls.def("half_extents", &g::WorldAabb::half_extents, "Half of the box's extent on each axis.");
    cls.def("surface_area", &g::WorldAabb::surface_area, "Surface area of the box.");
    cls.def("volume", &g::WorldAabb::volume, "Volume of the box (0 for an inverted box).");
    cls.def(
        "contains_point", [](const g::WorldAabb& b, Vec3 p) { return b.contains_point(p.get()); }, nb::arg("p"),
        "Whether the point lies in the box (the boundary counts).");
    // intersects and merged are bound directly, so other must be a world PyAabb.
    cls.def("intersects", &g::WorldAabb::intersects, nb::arg("other"),
            "Whether the boxes intersect (touching counts).");
    cls.def("merged", &g::WorldAabb::merged, nb::arg("other"), "Smallest box holding both boxes.");
}

// Registers PySphere. Its constructor goes through WorldSphere::make so that the radius rule
// applies.
void register_world_sphere(nb::module_& world) {
    auto cls = add_class<g::WorldSphere>(world, "PySphere", "A sphere for geometric queries.");
    cls.def(
        "__init__",
        [](g::WorldSphere* self, Vec3 center, double radius) {
            // The result of make is copied into the storage nanobind provides, so make(c, -2.0)
            // gives radius 0.0.
            new (self) g::WorldSphere(g::WorldSphere::make(center.get(), radius));
        },
        nb::arg("center"), nb::arg("radius"), "Sphere from its centre and radius (a negative radius becomes 0).");
    cls.def_prop_rw(
        "center", [](const g::WorldSphere& s) { return s.center; },
        [](g::WorldSphere& s, Vec3 v) { s.center = v.get(); }, "Centre of the sphere.");
    // radius is a plain field, so writes go straight to it.
    cls.def_rw("radius", &g::WorldSphere::radius, "Radius (m).");
    cls.def_static("unit", &g::WorldSphere::unit, "Sphere of radius 1 at the origin.");
    cls.def("volume", &g::WorldSphere::volume, "Volume of the sphere.");
    cls.def("surface_area", &g::WorldSphere::surface_area, "Surface area of the sphere.");
    cls.def(
        "contains_point", [](const g::WorldSphere& s, Vec3 p) { return s.contains_point(p.get()); }, nb::arg("p"),
        "Whether the point lies in the sphere (the surface counts).");
    // A point 3 from the centre of a radius-1 sphere gives 2.0, and a point at the centre gives
    // -1.0.
    cls.def(
        "signed_distance", [](const g::WorldSphere& s, Vec3 p) { return s.signed_distance(p.get()); }, nb::arg("p"),
        "Distance from the surface (m): negative inside, positive outside.");
    cls.def("overlaps", &g::WorldSphere::overlaps, nb::arg("other"), "Whether the spheres overlap (touching counts).");
    cls.def("aabb", &g::WorldSphere::aabb, "Bounding box of the sphere.");
}

// Registers PyConvexHull over a vertex list kept in the given order. The queries that need
// vertices return None when the list is empty.
void register_world_hull(nb::module_& world) {
    auto cls = add_class<g::WorldHull>(world, "PyConvexHull", "A convex hull stored as a list of vertices.");
    cls.def(
        "__init__",
        [](g::WorldHull* self, const std::vector<Vec3>& vertices) { new (self) g::WorldHull{exact_points(vertices)}; },
        nb::arg("vertices"), "Hull from a list of [x, y, z] vertices, kept in order.");
    // The setter replaces the whole list through exact_points; the getter returns a copy.
    cls.def_prop_rw(
        "vertices", [](const g::WorldHull& h) { return h.vertices; },
        [](g::WorldHull& h, const std::vector<Vec3>& v) { h.vertices = exact_points(v); },
        "Vertices of the convex hull.");
    cls.def_static("unit_cube", &g::WorldHull::unit_cube, "The 8 corners of the cube from -0.5 to 0.5.");
    // vertex_count is the size of the stored list, duplicates included.
    cls.def("vertex_count", [](const g::WorldHull& h) { return h.vertices.size(); }, "Number of vertices.");
    cls.def("aabb", &g::WorldHull::aabb, "Bounding box of the vertices, or None without vertices.");
    cls.def("centroid", &g::WorldHull::centroid, "Mean of the vertices, or None without vertices.");
    cls.def(
        "support", [](const g::WorldHull& h, Vec3 d) { return h.support(d.get()); }, nb::arg("d"),
        "Vertex farthest along d, or None without vertices.");
    // True means only that p lies in the vertices' bounding box, so a point inside that box but
    // outside the hull also gives true. False rules the point out.
    cls.def(
        "may_contain_point", [](const g::WorldHull& h, Vec3 p) { return h.may_contain_point(p.get()); }, nb::arg("p"),
        "Whether the point lies in the vertices' bounding box (a conservative test).");
}

}  // namespace

// Registers the three world classes in order: PyAabb first, so that PySphere.aabb can return one,
// then PySphere, then PyConvexHull.
void register_world_geometry(nb::module_& world) {
    register_world_aabb(world);
    register_world_sphere(world);
    register_world_hull(world);
}

}  // namespace quorvindel::py
