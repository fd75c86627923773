// The geometry submodule: its registration order and its module functions.
#include <string>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/geometry/geometry_hooks.hpp"
#include "bindings/geometry/geometry_parts.hpp"
#include "core/geometry/bvh.hpp"
#include "core/geometry/obj_text.hpp"
#include "core/geometry/shapes.hpp"
#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::py {

namespace g = quorvindel::geometry;

namespace {

// Module-level functions, each wrapping one core geometry call and handing its result to Python.
// py_convex_hull_from_mesh feeds the mesh's vertex list to the same BoxHull::from_points that
// PyConvexHull.from_points uses, so both give the same hull for the same points.
void register_geometry_functions(nb::module_& sub) {
    add_function(
        sub, "py_compute_aabb", [](LenientPoints points) { return g::points_aabb(points.points); }, nb::arg("points"),
        "Python-facing AABB computation from a list of `[x, y, z]` lists.");
    add_function(
        sub, "py_mesh_to_obj_string", [](const g::TriangleMesh& mesh) { return g::mesh_to_obj(mesh); }, nb::arg("mesh"),
        "Python-facing OBJ serializer.");
    // The parser takes the whole OBJ text as one string and returns a new mesh object.
    add_function(
        sub, "py_obj_string_to_mesh", [](const std::string& obj) { return g::obj_to_mesh(obj); }, nb::arg("obj"),
        "Python-facing OBJ parser.");
    add_function(
        sub, "py_convex_hull_from_mesh",
        [](const g::TriangleMesh& mesh) { return g::BoxHull::from_points(mesh.vertices); }, nb::arg("mesh"),
        "Python-facing convex hull from mesh.");
}

}  // namespace

// Builds the geometry submodule in a fixed order. The classes are registered first, then the free
// functions, which take and return PyTriangleMesh and PyConvexHull. The finished submodule is
// attached to m last, and m is used for nothing else.
void register_geometry_module(nb::module_& m) {
    nb::module_ sub = new_submodule("geometry");
    register_geometry_shapes(sub);        // PyShape, PyConvexHull
    register_geometry_mesh(sub);          // PyTriangleMesh
    register_geometry_csg(sub);           // PyCsg
    register_geometry_heightfield(sub);   // PyHeightfield
    register_geometry_spatial_hash(sub);  // PySpatialHash
    register_geometry_bvh(sub);           // PyAabb, PyBvhNode, PyBvh
    register_geometry_point_cloud(sub);   // PyPointCloud
    register_geometry_transform(sub);     // PyGeometryTransform
    register_geometry_mesh_quality(sub);  // PyMeshQuality
    register_geometry_functions(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
