// Mesh operations of the geometry submodule: PyCsg, PyGeometryTransform and
// PyMeshQuality.
#include <cstdint>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/geometry/geometry_hooks.hpp"
#include "core/geometry/mesh_boolean.hpp"
#include "core/geometry/mesh_transform.hpp"
#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::py {

namespace g = quorvindel::geometry;

namespace {

// Empty class: the boolean operations are its static methods.
struct Csg {};

// Both meshes are converted to the simple form, combined by mesh_boolean with op, and the result
// is converted back to a TriangleMesh. The inputs are only read.
g::TriangleMesh boolean(const g::TriangleMesh& a, const g::TriangleMesh& b, g::BooleanOp op) {
    return g::simple_to_py(g::mesh_boolean(g::mesh_to_simple(a), g::mesh_to_simple(b), op));
}

}  // namespace

// PyCsg has no instances. Its three static methods differ only in the BooleanOp they pass;
// subtraction maps to BooleanOp::Difference, with a as the mesh kept outside b.
void register_geometry_csg(nb::module_& sub) {
    auto cls = add_class<Csg>(sub, "PyCsg", "Result type for CSG operations between two meshes.");
    no_constructor(cls);
    cls.def_static(
        "union", [](const g::TriangleMesh& a, const g::TriangleMesh& b) { return boolean(a, b, g::BooleanOp::Union); },
        nb::arg("a"), nb::arg("b"), "Triangles of each mesh that lie outside the other.");
    cls.def_static(
        "intersection",
        [](const g::TriangleMesh& a, const g::TriangleMesh& b) { return boolean(a, b, g::BooleanOp::Intersection); },
        nb::arg("a"), nb::arg("b"), "Triangles of each mesh that lie inside the other.");
    cls.def_static(
        "subtraction",
        [](const g::TriangleMesh& a, const g::TriangleMesh& b) { return boolean(a, b, g::BooleanOp::Difference); },
        nb::arg("a"), nb::arg("b"),
        "a minus b: a's triangles outside b, then b's triangles inside a turned inside out.");
}

// Registers PyGeometryTransform, which starts from identity and is changed by the setter methods
// below.
void register_geometry_transform(nb::module_& sub) {
    using T = g::GeometryTransform;
    auto cls = add_class<T>(sub, "PyGeometryTransform", "A rigid-body + scale transform for geometry operations.");
    no_constructor(cls);
    cls.def_static("identity", []() { return T{}; }, "Transform that leaves every point where it is.");
    // translate, rotate and with_scale change this transform in place and then return it by value,
    // so Python gets a separate copy. In t.translate(v).with_scale(2), the scale lands on the
    // copy, while t keeps its earlier scale.
    cls.def(
        "translate",
        [](T& t, LenientPoint v) {
            // Fewer than three numbers leaves the translation as it was, yet a copy is still
            // returned.
            if (v.complete()) t.translation = v.p;
            return t;
        },
        nb::arg("t"), "Set the translation (needs three numbers) and return a copy of this transform.");
    cls.def(
        "rotate",
        [](T& t, LenientPoint axis, double angle) {
            // The axis is normalized before storage, so [0, 0, 2] is stored as [0, 0, 1]. An
            // incomplete axis keeps the old axis, but the angle below is set either way.
            if (axis.complete()) t.axis = vec3::normalized_or_zero(axis.p, 1e-15);
            t.angle = angle;
            return t;
        },
        nb::arg("axis"), nb::arg("angle"),
        "Set the rotation axis (needs three numbers; stored as a unit vector) and angle in radians, and return a "
        "copy of this transform.");
    cls.def(
        "with_scale",
        [](T& t, double s) {
            t.scale = s;
            return t;
        },
        nb::arg("s"), "Set the uniform scale and return a copy of this transform.");
    cls.def(
        "apply_point",
        [](const T& t, LenientPoint p) { return p.complete() ? t.apply_point(p.p) : quorvindel::Vec3{0.0, 0.0, 0.0}; },
        nb::arg("p"), "The transformed point: scaled, rotated, then translated.");
    // The mesh is taken by reference, so the caller's PyTriangleMesh itself is changed.
    cls.def(
        "apply_to_mesh", [](const T& t, g::TriangleMesh& mesh) { t.apply_to_mesh(mesh); }, nb::arg("mesh"),
        "Transform every vertex of the mesh in place and recompute its normals.");
    cls.def("get_translation", [](const T& t) { return t.translation; }, "Copy of the translation.");
    cls.def("get_axis", [](const T& t) { return t.axis; }, "Copy of the rotation axis.");
    cls.def_prop_rw(
        "angle", [](const T& t) { return t.angle; }, [](T& t, double v) { t.angle = v; }, "Rotation angle in radians.");
    cls.def_prop_rw(
        "scale", [](const T& t) { return t.scale; }, [](T& t, double v) { t.scale = v; }, "Uniform scale factor.");
}

// Registers PyMeshQuality. compute is the only source of instances, and the property getters
// return copies of its per-triangle vectors.
void register_geometry_mesh_quality(nb::module_& sub) {
    using Q = g::MeshQuality;
    auto cls = add_class<Q>(sub, "PyMeshQuality", "Mesh quality metrics for a triangle mesh.");
    no_constructor(cls);
    cls.def_static("compute", &Q::compute, nb::arg("mesh"), "Per-triangle quality measures of a mesh.");
    // n is converted with get() before worst_elements is called.
    cls.def(
        "worst_elements", [](const Q& q, U64 n) { return q.worst_elements(n.get()); }, nb::arg("n"),
        "Positions of the n triangles with the largest finite aspect ratios, worst first.");
    cls.def("mean_aspect_ratio", &Q::mean_aspect_ratio, "Mean of the finite aspect ratios (0.0 when none).");
    cls.def_prop_ro("aspect_ratios", [](const Q& q) { return q.aspect_ratios; }, "Per-triangle aspect ratios.");
    cls.def_prop_ro(
        "jacobians", [](const Q& q) { return q.jacobians; }, "Per-triangle signed Jacobians (det of edge matrix).");
    cls.def_prop_ro(
        "skewness", [](const Q& q) { return q.skewness; },
        "Per-triangle skewness values in [0, 1] (0 = ideal equilateral).");
    cls.def_prop_ro("areas", [](const Q& q) { return q.areas; }, "Per-triangle areas.");
}

}  // namespace quorvindel::py
