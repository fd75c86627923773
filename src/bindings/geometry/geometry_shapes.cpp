// PyShape (analytic primitives) and PyConvexHull (box hull of a point list)
// of the geometry submodule.
#include "bindings/common/bindings.hpp"
#include "bindings/geometry/geometry_parts.hpp"
#include "core/geometry/shapes.hpp"

namespace quorvindel::py {

namespace g = quorvindel::geometry;

// Registers PyShape and PyConvexHull. Neither gets a Python constructor, so instances come only
// from the static factories here and from module functions that return them.
void register_geometry_shapes(nb::module_& sub) {
    auto shape = add_class<g::Shape>(sub, "PyShape", "Python-facing wrapper for PyShape.");
    no_constructor(shape);
    // Each factory binds the core function directly, so the nb::arg names are the Python keyword
    // names. The Python name box_shape maps to Shape::box.
    shape.def_static("sphere", &g::Shape::sphere, nb::arg("radius"), "Sphere of the given radius.");
    shape.def_static("box_shape", &g::Shape::box, nb::arg("hx"), nb::arg("hy"), nb::arg("hz"),
                     "Box from three half extents.");
    shape.def_static("capsule", &g::Shape::capsule, nb::arg("radius"), nb::arg("half_height"),
                     "Capsule along y: a cylinder of half height `half_height` with hemispherical caps.");
    shape.def_static("cylinder", &g::Shape::cylinder, nb::arg("radius"), nb::arg("half_height"), "Cylinder along y.");
    shape.def_static("cone", &g::Shape::cone, nb::arg("radius"), nb::arg("half_height"),
                     "Cone along y of height 2 * half_height.");
    shape.def_static("torus", &g::Shape::torus, nb::arg("major_r"), nb::arg("minor_r"),
                     "Torus with its ring in the x-z plane.");
    shape.def("volume", &g::Shape::volume, "Volume of the shape.");
    shape.def("surface_area", &g::Shape::surface_area, "Surface area of the shape.");
    shape.def("aabb", &g::Shape::aabb, "Bounding box as ([min x, y, z], [max x, y, z]).");

    auto hull = add_class<g::BoxHull>(sub, "PyConvexHull", "A convex hull computed from a point cloud.");
    no_constructor(hull);
    // Points accepted by LenientPoints are handed to BoxHull::from_points, which keeps their
    // bounding box. For example, [0,0,0], [2,1,0] and [1,3,4] give corners spanning x 0..2, y 0..3
    // and z 0..4.
    hull.def_static(
        "from_points", [](LenientPoints points) { return g::BoxHull::from_points(points.points); }, nb::arg("points"),
        "Hull (the bounding box: 8 corners, 12 triangles) of a list of [x, y, z] points.");
    // Both getters copy the stored vectors. get_faces is flat, three indices per triangle, so the
    // 12 triangles take 36 entries.
    hull.def("get_vertices", [](const g::BoxHull& h) { return h.vertices; }, "The hull's vertices.");
    hull.def("get_faces", [](const g::BoxHull& h) { return h.faces; }, "The flat triangle index list.");
    hull.def("volume", &g::BoxHull::volume, "Volume enclosed by the hull.");
    hull.def("surface_area", &g::BoxHull::surface_area, "Surface area of the hull.");
    // gjk_overlap is bound directly, so other must itself be a PyConvexHull.
    hull.def("gjk_overlap", &g::BoxHull::gjk_overlap, nb::arg("other"),
             "Whether the bounding spheres of the two hulls overlap.");
}

}  // namespace quorvindel::py
