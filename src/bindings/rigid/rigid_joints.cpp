/*
 * Binds joints and the joint set to Python. __init__ always makes a ball-socket joint; hinge and
 * distance joints come from static factories, and the Slider and Fixed kinds have no factory bound
 * here. A joint's handle, type and two body handles are read-only once built, while anchors, axis,
 * target distance, stiffness and enabled stay writable. The set gets its add, get, remove, len,
 * is_empty, all_joints and __repr__ methods from handle_list_methods, the same helper the body set
 * uses.
 */
#include <optional>

#include "bindings/common/bindings.hpp"
#include "bindings/rigid/rigid_parts.hpp"
#include "core/rigid/joint.hpp"

namespace quorvindel::py {

namespace r = quorvindel::rigid;

namespace {

void bind_joint(nb::module_& m) {
    auto cls = add_class<r::Joint>(m, "PyJoint", "A constraint joint between two rigid bodies.");
    cls.def(
        "__init__",
        [](r::Joint* self, U32 handle, U32 a, U32 b, Vec3 pivot) {
            // Only the ball-socket factory is reached from __init__, and joint_type is read-only,
            // so a constructed joint stays BallSocket.
            new (self) r::Joint(r::Joint::ball_socket(handle, a, b, pivot));
        },
        nb::arg("handle"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("pivot"));
    cls.def_prop_ro("handle", [](const r::Joint& j) { return j.handle; }, "Unique joint handle.");
    cls.def_prop_ro("joint_type", [](const r::Joint& j) { return j.joint_type; }, "Type of joint.");
    cls.def_prop_ro("body_a", [](const r::Joint& j) { return j.body_a; }, "Handle of body A.");
    cls.def_prop_ro("body_b", [](const r::Joint& j) { return j.body_b; }, "Handle of body B.");
    vec3_property(cls, "anchor_a", &r::Joint::anchor_a, "Anchor on body A in world space.");
    vec3_property(cls, "anchor_b", &r::Joint::anchor_b, "Anchor on body B in world space.");
    vec3_property(cls, "axis", &r::Joint::axis, "Hinge or slider axis in world space.");
    // Writable on every joint type, though documented for Distance joints.
    cls.def_rw("target_distance", &r::Joint::target_distance, "Target distance for Distance joints.");
    // The binding does not clamp the value; a number outside [0, 1] is stored as given.
    cls.def_rw("stiffness", &r::Joint::stiffness, "Joint stiffness `[0, 1]`.");
    cls.def_rw("enabled", &r::Joint::enabled, "Whether the joint is currently active.");
    cls.def_static(
        "hinge",
        [](U32 handle, U32 a, U32 b, Vec3 pivot, Vec3 axis) { return r::Joint::hinge(handle, a, b, pivot, axis); },
        nb::arg("handle"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("pivot"), nb::arg("axis"),
        "Create a hinge joint.");
    cls.def_static(
        "distance",
        [](U32 handle, U32 a, U32 b, Vec3 anchor_a, Vec3 anchor_b, double target) {
            // The hinge and distance factories are the only bound routes to non-ball-socket
            // joints.
            return r::Joint::distance(handle, a, b, anchor_a, anchor_b, target);
        },
        nb::arg("handle"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("anchor_a"), nb::arg("anchor_b"),
        nb::arg("target"), "Create a distance joint.");
    cls.def("__repr__", &r::Joint::repr);
}

void bind_joint_set(nb::module_& m) {
    auto cls = add_class<r::JointSet>(m, "PyJointSet", "A collection of joints.");
    handle_list_methods(cls, "joint", "joints", "Add a joint to the set. Returns its handle.", "all_joints");
}

}  // namespace

void register_rigid_joints(nb::module_& m) {
    bind_enum<r::JointType>(m, "PyJointType", "Type of joint between two rigid bodies.",
                            {{"BallSocket", r::JointType::BallSocket},
                             {"Hinge", r::JointType::Hinge},
                             {"Slider", r::JointType::Slider},
                             {"Fixed", r::JointType::Fixed},
                             {"Distance", r::JointType::Distance}});
    bind_joint(m);
    bind_joint_set(m);
}

}  // namespace quorvindel::py
