// Records of the constraints submodule: axis limits, joints, contact points,
// continuous-collision results and friction models.
#include "bindings/common/bindings.hpp"
#include "bindings/constraints/constraints_bind.hpp"
#include "core/constraints/contact.hpp"
#include "core/constraints/friction.hpp"
#include "core/constraints/joints.hpp"

namespace quorvindel::py::constraints_bind {

namespace cs = quorvindel::constraints;

void axis_limits(nb::module_& m) {
    auto cls = add_class<cs::AxisLimits>(m, "AxisLimits", "Joint axis and limit specification.");
    no_constructor(cls);
    // The axis Vec3 is checked when passed to limited. A two-element axis raises ValueError, and
    // no AxisLimits is made.
    cls.def_static(
        "limited", [](Vec3 axis, double lower, double upper) { return cs::AxisLimits::limited(axis, lower, upper); },
        nb::arg("axis"), nb::arg("lower"), nb::arg("upper"), "Limited joint.");
    cls.def_static(
        "unlimited", [](Vec3 axis) { return cs::AxisLimits::unlimited(axis); }, nb::arg("axis"),
        "Unlimited joint along an axis.");
    // The setter stores the three components as given and does not normalise them.
    cls.def_prop_rw(
        "axis", [](const cs::AxisLimits& a) { return a.axis; }, [](cs::AxisLimits& a, Vec3 v) { a.axis = v; },
        "Axis direction (unit vector).");
    // lower and upper are plain fields. The binding does not enforce lower <= upper.
    cls.def_rw("lower", &cs::AxisLimits::lower, "Lower limit (radians or meters).");
    cls.def_rw("upper", &cs::AxisLimits::upper, "Upper limit.");
    cls.def_rw("enabled", &cs::AxisLimits::enabled, "Whether limits are enabled.");
}

void joint(nb::module_& m) {
    auto cls = add_class<cs::Joint>(m, "PyJoint", "A joint connecting two rigid bodies.");
    no_constructor(cls);
    // Each U32 and Vec3 argument is read as the factory call's arguments are formed. A negative id
    // or a short anchor raises before a joint exists.
    cls.def_static(
        "fixed",
        [](U32 id, U32 body_a, U32 body_b, Vec3 anchor_a, Vec3 anchor_b) {
            return cs::Joint::fixed(id, body_a, body_b, anchor_a, anchor_b);
        },
        nb::arg("id"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("anchor_a"), nb::arg("anchor_b"),
        "Create a fixed joint between two bodies.");
    cls.def_static(
        "revolute",
        [](U32 id, U32 body_a, U32 body_b, Vec3 anchor, Vec3 axis) {
            return cs::Joint::revolute(id, body_a, body_b, anchor, axis);
        },
        nb::arg("id"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("anchor"), nb::arg("axis"),
        "Create a revolute joint.");
    // stiffness, damping and rest_length pass straight through as doubles; only the ids and
    // anchors go through deferred checks.
    cls.def_static(
        "spring",
        [](U32 id, U32 body_a, U32 body_b, Vec3 anchor_a, Vec3 anchor_b, double stiffness, double damping,
           double rest_length) {
            return cs::Joint::spring(id, body_a, body_b, anchor_a, anchor_b, stiffness, damping, rest_length);
        },
        nb::arg("id"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("anchor_a"), nb::arg("anchor_b"),
        nb::arg("stiffness"), nb::arg("damping"), nb::arg("rest_length"), "Create a spring joint.");
    cls.def("is_breakable", &cs::Joint::is_breakable, "Check if the joint is breakable.");
    // The id and both body handles are read-only, so a joint's identity is fixed at creation.
    // enabled and break_force stay writable.
    cls.def_ro("id", &cs::Joint::id, "The caller's joint id.");
    cls.def_ro("body_a", &cs::Joint::body_a, "Handle of the first body, as given.");
    cls.def_ro("body_b", &cs::Joint::body_b, "Handle of the second body, as given.");
    // Each read converts the anchor into a fresh list; writing into that list does not reach the
    // joint.
    cls.def_prop_ro(
        "anchor_a", [](const cs::Joint& j) { return j.anchor_a; }, "Anchor point on body A [x, y, z] (m); a new list.");
    cls.def_prop_ro(
        "anchor_b", [](const cs::Joint& j) { return j.anchor_b; }, "Anchor point on body B [x, y, z] (m); a new list.");
    cls.def_rw("enabled", &cs::Joint::enabled, "Whether the joint is enabled (True at creation).");
    cls.def_rw("break_force", &cs::Joint::break_force,
               "Force above which the joint breaks (N); +inf at creation, meaning unbreakable.");
}

void contact_constraint(nb::module_& m) {
    using C = cs::ContactConstraint;
    auto cls = add_class<C>(m, "PyContactConstraint", "A single contact point constraint between two bodies.");
    // Builds a default C and then assigns the given fields. lambda_n, lambda_t1 and lambda_t2,
    // which are not parameters, keep the core's initial values.
    cls.def(
        "__init__",
        [](C* self, U32 body_a, U32 body_b, Vec3 normal, double penetration, Vec3 position, double restitution,
           double friction) {
            C c;
            // Each assignment reads a U32 or Vec3 and may raise here. An error leaves self
            // unconstructed, because the placement new comes last.
            c.body_a = body_a;
            c.body_b = body_b;
            c.normal = normal;
            c.penetration = penetration;
            c.position = position;
            c.restitution = restitution;
            c.friction = friction;
            // Copies the finished record into nanobind's storage only after every conversion has
            // succeeded.
            new (self) C(c);
        },
        nb::arg("body_a"), nb::arg("body_b"), nb::arg("normal"), nb::arg("penetration"), nb::arg("position"),
        nb::arg("restitution"), nb::arg("friction"));
    cls.def("tangent_basis", &C::tangent_basis,
            "Compute the primary and secondary tangent directions orthogonal to the normal.");
    cls.def("clamp_friction", &C::clamp_friction, "Clamp the tangential impulses to the friction cone.");
    // Unlike Joint, the contact's body handles can be rewritten after construction.
    cls.def_prop_rw("body_a", [](const C& c) { return c.body_a; }, [](C& c, U32 v) { c.body_a = v; }, "Body A handle.");
    cls.def_prop_rw("body_b", [](const C& c) { return c.body_b; }, [](C& c, U32 v) { c.body_b = v; }, "Body B handle.");
    // Stored as given; the setter does not normalise the vector.
    cls.def_prop_rw(
        "normal", [](const C& c) { return c.normal; }, [](C& c, Vec3 v) { c.normal = v; },
        "Contact normal (from B to A, unit vector).");
    cls.def_rw("penetration", &C::penetration, "Penetration depth (positive = overlap).");
    cls.def_prop_rw(
        "position", [](const C& c) { return c.position; }, [](C& c, Vec3 v) { c.position = v; },
        "Contact position in world space.");
    // The accumulated impulses are writable, so a caller can seed them, for example from
    // PyWarmStart.retrieve.
    cls.def_rw("lambda_n", &C::lambda_n, "Accumulated normal impulse (warm start).");
    cls.def_rw("lambda_t1", &C::lambda_t1, "Accumulated tangent impulse in primary direction.");
    cls.def_rw("lambda_t2", &C::lambda_t2, "Accumulated tangent impulse in secondary direction.");
    cls.def_rw("restitution", &C::restitution, "Coefficient of restitution.");
    cls.def_rw("friction", &C::friction, "Coulomb friction coefficient.");
}

void ccd_result(nb::module_& m) {
    using R = cs::CcdResult;
    auto cls = add_class<R>(m, "PyCCDResult", "Result of a continuous collision detection (CCD) query.");
    no_constructor(cls);
    // The factory owns the name `hit`; the flag reads as `is_hit`.
    cls.def_static(
        "hit",
        [](U32 body_a, U32 body_b, double toi, Vec3 normal, Vec3 witness_a, Vec3 witness_b) {
            return R::make_hit(body_a, body_b, toi, normal, witness_a, witness_b);
        },
        nb::arg("body_a"), nb::arg("body_b"), nb::arg("toi"), nb::arg("normal"), nb::arg("witness_a"),
        nb::arg("witness_b"), "Collision result at a given time of impact.");
    cls.def_static(
        "miss", [](U32 body_a, U32 body_b) { return R::make_miss(body_a, body_b); }, nb::arg("body_a"),
        nb::arg("body_b"), "No collision result.");
    cls.def("witness_distance", &R::witness_distance, "Separation distance between witness points.");
    // Read-only, like every field of this record, so a result stays as its factory made it.
    cls.def_ro("is_hit", &R::hit, "Whether the bodies collide within the step.");
    cls.def_ro("toi", &R::toi, "Time of impact as a fraction of the step, in [0, 1] (1.0 for a miss).");
    cls.def_prop_ro(
        "normal", [](const R& r) { return r.normal; },
        "Contact normal at impact [nx, ny, nz], as given ([0, 1, 0] for a miss); a new list.");
    cls.def_prop_ro(
        "witness_a", [](const R& r) { return r.witness_a; }, "Closest point on body A [x, y, z] (m); a new list.");
    cls.def_prop_ro(
        "witness_b", [](const R& r) { return r.witness_b; }, "Closest point on body B [x, y, z] (m); a new list.");
    cls.def_ro("body_a", &R::body_a, "Handle of the first body.");
    cls.def_ro("body_b", &R::body_b, "Handle of the second body.");
}

void friction_model(nb::module_& m) {
    using F = cs::FrictionModel;
    auto cls = add_class<F>(m, "PyFrictionModel", "Friction model for contact resolution.");
    // Calling the class raises TypeError; a model comes only from one of the three factories.
    no_constructor(cls);
    cls.def_static("coulomb", &F::coulomb, nb::arg("mu"), "Standard Coulomb friction.");
    cls.def_static("anisotropic", &F::anisotropic, nb::arg("mu_u"), nb::arg("mu_v"), "Anisotropic friction.");
    cls.def_static("stribeck", &F::stribeck, nb::arg("mu_static"), nb::arg("mu_kinetic"), nb::arg("stribeck_velocity"),
                   "Velocity-dependent (Stribeck) friction.");
    // Both inputs are plain doubles; the chosen factory decides how slip_speed is used.
    cls.def("friction_limit", &F::friction_limit, nb::arg("normal_force"), nb::arg("slip_speed"),
            "Compute the friction force limit given normal force and slip velocity.");
    cls.def_prop_ro("mu", &F::mu, "Get mu.");
    cls.def_prop_ro("epsilon", &F::epsilon, "Get epsilon.");
}

}  // namespace quorvindel::py::constraints_bind
