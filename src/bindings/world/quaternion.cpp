/*
 * Exposes five quaternion helpers on the world submodule, each a thin lambda that passes its
 * converted Vec4, Vec3 or double arguments to the C++ function of the same name and returns the
 * result to Python unchanged.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "common/quaternion.hpp"

namespace quorvindel::py {

// Adds each function to the module it is given; the nb::arg labels become the Python keyword
// names.
void register_world_quaternions(nb::module_& world) {
    add_function(
        world, "quat_normalize", [](Vec4 q) { return quat_normalize(q); }, nb::arg("q"),
        "Normalize a quaternion [x, y, z, w]; near-zero input gives the identity.");
    // Argument order matters because the Hamilton product does not commute, so quat_mul(q2, q1)
    // generally differs.
    add_function(
        world, "quat_mul", [](Vec4 q1, Vec4 q2) { return quat_mul(q1, q2); }, nb::arg("q1"), nb::arg("q2"),
        "Hamilton product q1 * q2 of two quaternions [x, y, z, w].");
    add_function(
        world, "quat_conjugate", [](Vec4 q) { return quat_conjugate(q); }, nb::arg("q"),
        "Conjugate [-x, -y, -z, w] of a quaternion.");
    add_function(
        world, "quat_rotate_vec", [](Vec4 q, Vec3 v) { return quat_rotate_vec(q, v); }, nb::arg("q"), nb::arg("v"),
        "Rotate the vector v by the quaternion q.");
    add_function(
        world, "quat_from_axis_angle", [](Vec3 axis, double angle) { return quat_from_axis_angle(axis, angle); },
        nb::arg("axis"), nb::arg("angle"), "Quaternion of a rotation of `angle` radians about `axis`.");
}

}  // namespace quorvindel::py
