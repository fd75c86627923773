// The world submodule's physics classes: PyPhysicsWorld (the list face of the
// primary world), ConstraintType, PyConstraint, and the stand-alone records
// ContactPair, InertiaTensor, PyRigidBody and SimStats.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/world/world_face.hpp"
#include "core/world/constraint.hpp"
#include "core/world/physics_world.hpp"
#include "core/world/world_records.hpp"

namespace quorvindel::py {

namespace w = quorvindel::world;

namespace {

// The list face: it owns one world record and has no way to add bodies.
struct ListWorld {
    // The only member; every bound method reaches the simulation through it, and
    // bind_shared_world_ops needs a member with exactly this name.
    w::PhysicsWorld world;
};

// Nested counterpart of flat_body_vectors: one three-number entry per occupied slot, in slot
// order.
std::vector<std::array<double, 3>> body_vectors(const w::PhysicsWorld& pw, quorvindel::Vec3 w::Body::* field) {
    std::vector<std::array<double, 3>> out;
    // Reserves one entry per counted body so that the loop below does not have to grow the vector
    // repeatedly.
    out.reserve(pw.body_count());
    // Slots with no body are skipped, so once one empty slot has been passed, the list index and
    // the slot index no longer match.
    for (const w::BodySlot& s : pw.slots())
        if (s.body) out.push_back((*s.body).*field);
    return out;
}

// Turns the binding-side optional into the core quorvindel::Vec3 optional that apply_force and
// apply_impulse take, so a Python None reaches the world as std::nullopt.
std::optional<quorvindel::Vec3> optional_point(const std::optional<Vec3>& p) {
    if (!p) return std::nullopt;
    return p->get();
}

// Registers PyPhysicsWorld with the shared operations first, then per-body getters and setters,
// forces, gravity and bulk and spatial queries, each a lambda that forwards to t.world.
void bind_list_world(nb::module_& m) {
    using T = ListWorld;
    auto cls = add_class<T>(m, "PyPhysicsWorld", "The primary rigid-body world with list arguments and results.");
    // nanobind hands over uninitialized storage, so the object must be built there with placement
    // new rather than assigned.
    cls.def(
        "__init__",
        [](T* self, double gx, double gy, double gz) {
            // Example: PyPhysicsWorld() uses gravity (0, -9.81, 0), and PyPhysicsWorld(gy=0)
            // starts weightless; only gravity is chosen here, and with_gravity supplies every
            // other SimConfig setting.
            new (self) T{w::PhysicsWorld(w::SimConfig::with_gravity(gx, gy, gz))};
        },
        nb::arg("gx") = 0.0, nb::arg("gy") = -9.81, nb::arg("gz") = 0.0);
    // Binds step, reset, the counts, tag and sleep queries and remove_body from the same template
    // the tuple face uses, so a change there reaches both faces.
    bind_shared_world_ops(cls);
    // body_field yields an optional, so a stale or out-of-range handle comes back as None instead
    // of raising.
    cls.def(
        "get_position",
        [](const T& t, U32 handle) { return body_field(t.world, handle, [](const w::Body& b) { return b.position; }); },
        nb::arg("handle"), "Position [x, y, z] of the body (m); None for an invalid handle.");
    cls.def(
        "get_velocity",
        [](const T& t, U32 handle) { return body_field(t.world, handle, [](const w::Body& b) { return b.velocity; }); },
        nb::arg("handle"), "Velocity [vx, vy, vz] of the body (m/s); None for an invalid handle.");
    cls.def(
        "get_orientation",
        [](const T& t, U32 handle) {
            // The inner lambda returns the field by value, so a later step does not alter an
            // orientation already handed to Python.
            return body_field(t.world, handle, [](const w::Body& b) { return b.orientation; });
        },
        nb::arg("handle"), "Orientation quaternion [x, y, z, w] of the body; None for an invalid handle.");
    cls.def(
        "get_angular_velocity",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return b.angular_velocity; });
        },
        nb::arg("handle"),
        "Angular velocity [wx, wy, wz] of the body in world axes (rad/s); None for an invalid handle.");
    // Setters return nothing, so unlike remove_body's bool result a caller cannot tell an ignored
    // invalid handle from a successful set.
    cls.def(
        "set_position", [](T& t, U32 handle, Vec3 pos) { t.world.set_position(handle, pos); }, nb::arg("handle"),
        nb::arg("pos"), "Set the body's position (m) and wake it; does nothing for an invalid handle.");
    cls.def(
        "set_velocity", [](T& t, U32 handle, Vec3 vel) { t.world.set_velocity(handle, vel); }, nb::arg("handle"),
        nb::arg("vel"), "Set the body's velocity (m/s) and wake it; does nothing for an invalid handle.");
    cls.def(
        "set_angular_velocity", [](T& t, U32 handle, Vec3 omega) { t.world.set_angular_velocity(handle, omega); },
        nb::arg("handle"), nb::arg("omega"),
        "Set the body's angular velocity (rad/s, world axes) and wake it; does nothing for an invalid handle.");
    // No normalization happens in this lambda; the quaternion goes to set_orientation exactly as
    // converted.
    cls.def(
        "set_orientation", [](T& t, U32 handle, Vec4 orientation) { t.world.set_orientation(handle, orientation); },
        nb::arg("handle"), nb::arg("orientation"),
        "Set the body's orientation quaternion [x, y, z, w], normalized, and wake it; does nothing for an\n"
        "invalid handle.");
    // point has no default, so callers must always pass it, even as None, which .none() lets
    // through for the optional parameter.
    cls.def(
        "apply_force",
        [](T& t, U32 handle, Vec3 force, std::optional<Vec3> point) {
            t.world.apply_force(handle, force, optional_point(point));
        },
        nb::arg("handle"), nb::arg("force"), nb::arg("point").none(),
        "Add a force (N) for the next step, at the world point `point` (m; it adds the torque r \u00d7 F too)\n"
        "or at the centre of mass when `point` is None; wakes the body. Static bodies and invalid handles are\n"
        "passed over.");
    cls.def(
        "apply_torque", [](T& t, U32 handle, Vec3 torque) { t.world.apply_torque(handle, torque); }, nb::arg("handle"),
        nb::arg("torque"),
        "Add a torque (N\u00b7m, world axes) for the next step and wake the body.\n"
        "Static bodies and invalid handles are passed over.");
    // Same argument shape as apply_force: point is likewise required and may be None.
    cls.def(
        "apply_impulse",
        [](T& t, U32 handle, Vec3 impulse, std::optional<Vec3> point) {
            t.world.apply_impulse(handle, impulse, optional_point(point));
        },
        nb::arg("handle"), nb::arg("impulse"), nb::arg("point").none(),
        "Change the body's velocity at once by the impulse (N\u00b7s) over its mass, and its angular velocity by\n"
        "r \u00d7 J over its moment of inertia when `point` (m) is given; wakes the body. Static bodies and invalid\n"
        "handles are passed over.");
    cls.def(
        "set_gravity", [](T& t, Vec3 g) { t.world.set_gravity(g); }, nb::arg("g"),
        "Set gravity [gx, gy, gz] (m/s\u00b2) for the following steps.");
    // gravity and gravity_vec have identical bodies and return the same value under two Python
    // names.
    cls.def("gravity", [](const T& t) { return t.world.config().gravity; }, "Gravity [gx, gy, gz] (m/s\u00b2).");
    cls.def(
        "gravity_vec", [](const T& t) { return t.world.config().gravity; },
        "Gravity [gx, gy, gz] (m/s\u00b2); the same as gravity().");
    // An alias of the shared contact_count, with the same body.
    cls.def(
        "get_contact_count", [](const T& t) { return t.world.contacts().size(); },
        "Number of contacts found in the last step; the same as contact_count().");
    // Pair the result with active_handles() to match each position to its body, since a list index
    // is not itself a handle once a slot is empty.
    cls.def(
        "all_positions", [](const T& t) { return body_vectors(t.world, &w::Body::position); },
        "Positions [x, y, z] (m) of all bodies in ascending handle order.");
    cls.def(
        "all_velocities", [](const T& t) { return body_vectors(t.world, &w::Body::velocity); },
        "Velocities [vx, vy, vz] (m/s) of all bodies in ascending handle order.");
    // Example: [0, 0, 0, 1, 2, 3] gives the min corner (0, 0, 0) and the max corner (1, 2, 3); the
    // lambda does not reorder bounds that are given the wrong way round.
    cls.def(
        "bodies_in_aabb",
        [](const T& t, Vec<6> aabb) {
            const auto& b = aabb.get();
            return t.world.bodies_in_aabb({b[0], b[1], b[2]}, {b[3], b[4], b[5]});
        },
        nb::arg("aabb"),
        "Handles, ascending, of the bodies whose centre lies in the box `aabb` = [xmin, ymin, zmin, xmax, ymax,\n"
        "zmax] (m, bounds included).");
    // origin, dir and max_dist go to the world unchanged; dir is not normalized here.
    cls.def(
        "raycast",
        [](const T& t, Vec3 origin, Vec3 dir, double max_dist) { return t.world.raycast(origin, dir, max_dist); },
        nb::arg("origin"), nb::arg("dir"), nb::arg("max_dist"),
        "Cast a ray from `origin` along `dir` against each body's first sphere.\n"
        "\n"
        "Returns (handle, distance) of the nearest hit closer than max_dist (m), or None when nothing is hit\n"
        "or the direction is zero. A ray that starts inside a sphere hits where it leaves it.");
}

// PyConstraint gets no __init__ here; its instances come from the three static factories below.
void bind_constraints(nb::module_& m) {
    // Python names map one-to-one onto the enum values; Slider is listed even though no factory
    // below builds one.
    bind_enum<w::ConstraintType>(m, "ConstraintType", "Type of constraint between two bodies.",
                                 {{"Distance", w::ConstraintType::Distance},
                                  {"PointToPoint", w::ConstraintType::PointToPoint},
                                  {"Hinge", w::ConstraintType::Hinge},
                                  {"Slider", w::ConstraintType::Slider}});

    using C = w::Constraint;
    auto cls = add_class<C>(m, "PyConstraint", "A constraint between two rigid bodies.");
    no_constructor(cls);
    // Nothing in these factory lambdas checks handle, body_a or body_b against any world; the
    // values are stored as given.
    cls.def_static(
        "distance",
        [](U32 handle, U32 body_a, U32 body_b, Vec3 anchor_a, Vec3 anchor_b, double distance) {
            return C::make_distance(handle, body_a, body_b, anchor_a, anchor_b, distance);
        },
        nb::arg("handle"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("anchor_a"), nb::arg("anchor_b"),
        nb::arg("distance"),
        "A Distance constraint between body_a and body_b that holds their centres `distance` (m) apart;\n"
        "the anchors are stored only (the projection acts on the centres).");
    cls.def_static(
        "point_to_point",
        [](U32 handle, U32 body_a, U32 body_b, Vec3 pivot) {
            return C::make_point_to_point(handle, body_a, body_b, pivot);
        },
        nb::arg("handle"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("pivot"),
        "A PointToPoint constraint that pulls the centres of body_a and body_b together; `pivot` is stored\n"
        "as both anchors.");
    cls.def_static(
        "hinge",
        [](U32 handle, U32 body_a, U32 body_b, Vec3 pivot, Vec3 axis) {
            return C::make_hinge(handle, body_a, body_b, pivot, axis);
        },
        nb::arg("handle"), nb::arg("body_a"), nb::arg("body_b"), nb::arg("pivot"), nb::arg("axis"),
        "A Hinge constraint with a pivot and an axis; stored only, the step does not project hinges.");
    // The only mutator bound on PyConstraint; it writes the public enabled field directly.
    cls.def(
        "set_enabled", [](C& c, bool enabled) { c.enabled = enabled; }, nb::arg("enabled"),
        "Switch the constraint on or off; a disabled constraint is skipped by the step.");
}

// Each record gets its own block, so the alias C and the variable cls can be reused for each one.
void bind_records(nb::module_& m) {
    {
        using C = w::ContactPair;
        auto cls = add_class<C>(m, "ContactPair",
                                "A contact between two bodies: a plain record that no operation fills in or returns.");
        no_constructor(cls);
        field<U32>(cls, "body_a", &C::body_a, "Handle of body A.");
        field<U32>(cls, "body_b", &C::body_b, "Handle of body B.");
        // Because the getter hands out a copy, editing one element of the returned vector leaves
        // the record unchanged; assign the whole vector back to update it.
        field<Vec3>(cls, "contact_point", &C::contact_point, "World-space contact point [x, y, z] (m).");
        field<Vec3>(cls, "normal", &C::normal, "Contact normal [nx, ny, nz], from body B towards body A.");
        field<double>(cls, "depth", &C::depth, "Penetration depth (m), positive when overlapping.");
        field<double>(cls, "impulse", &C::impulse, "Impulse magnitude applied (N\u00b7s).");
    }
    {
        using C = w::InertiaTensor;
        auto cls = add_class<C>(m, "InertiaTensor", "A 3 x 3 inertia tensor (row-major elements).");
        no_constructor(cls);
        // Element (i, j) sits at index 3*i + j, so Ixy is index 1 and Iyx is index 3.
        field<Vec<9>>(cls, "elements", &C::elements,
                      "The nine elements, row-major [Ixx, Ixy, Ixz, Iyx, ...] (kg\u00b7m\u00b2).");
        // Example: from_diagonal(1, 2, 3) holds [1, 0, 0, 0, 2, 0, 0, 0, 3], so trace() is 6 and
        // diagonal() is [1, 2, 3].
        cls.def_static("from_diagonal", &C::from_diagonal, nb::arg("ix"), nb::arg("iy"), nb::arg("iz"),
                       "The tensor diag(ix, iy, iz) (kg\u00b7m\u00b2).");
        cls.def("trace", &C::trace, "Sum of the diagonal elements (kg\u00b7m\u00b2).");
        cls.def("diagonal", &C::diagonal, "The diagonal elements [Ixx, Iyy, Izz] (kg\u00b7m\u00b2).");
    }
    {
        using C = w::BoxBody;
        // Unlike the other records, this one is constructible from Python, built in place like
        // PyPhysicsWorld.
        auto cls = add_class<C>(m, "PyRigidBody", "A mass with box half-extents that computes inertia tensors.");
        cls.def(
            "__init__", [](C* self, double mass, Vec3 half_extents) { new (self) C{mass, half_extents}; },
            nb::arg("mass"), nb::arg("half_extents"));
        field<double>(cls, "mass", &C::mass, "Mass (kg).");
        field<Vec3>(cls, "half_extents", &C::half_extents, "Box half extents [hx, hy, hz] (m).");
        // Example: mass 12 with half extents (1, 1, 1) gives Ixx = 12/3·(1 + 1) = 8, and by
        // symmetry the same for Iyy and Izz.
        cls.def("compute_moment_of_inertia_box", &C::compute_moment_of_inertia_box,
                "Inertia tensor of a solid box of this mass and half extents: Ixx = m/3\u00b7(hy\u00b2 + hz\u00b2), "
                "and so on\n"
                "(kg\u00b7m\u00b2).");
        // Example: mass 10 and radius 1 give 0.4·10·1 = 4 on each diagonal element.
        cls.def("compute_moment_of_inertia_sphere", &C::compute_moment_of_inertia_sphere, nb::arg("radius"),
                "Inertia tensor of a solid sphere of this mass and `radius` (m): 0.4\u00b7m\u00b7r\u00b2 on the "
                "diagonal (kg\u00b7m\u00b2);\n"
                "half_extents is not used.");
    }
}

}  // namespace

// Each call adds its classes to the same world submodule passed in.
void register_world_physics(nb::module_& world) {
    bind_list_world(world);
    bind_constraints(world);
    bind_records(world);
}

// Kept apart from register_world_physics, so SimStats is added only when this function is called
// on the submodule.
void register_world_sim_stats(nb::module_& world) {
    using C = w::SimStats;
    auto cls = add_class<C>(world, "SimStats",
                            "Summary statistics of a world: a plain record that no operation fills in or returns.");
    no_constructor(cls);
    field<U64>(cls, "body_count", &C::body_count, "Number of active bodies.");
    field<U64>(cls, "sleeping_count", &C::sleeping_count, "Number of sleeping bodies.");
    // A stored field in its own right: nothing here keeps it equal to body_count minus
    // sleeping_count.
    field<U64>(cls, "awake_count", &C::awake_count, "Number of awake bodies.");
    field<U64>(cls, "contact_count", &C::contact_count, "Number of contacts of the most recent step.");
    field<double>(cls, "simulation_time", &C::simulation_time, "Simulated time (s).");
    // Example: a 2 kg body moving at 3 m/s adds ½·2·9 = 9 J to the sum.
    field<double>(cls, "total_kinetic_energy", &C::total_kinetic_energy,
                  "Summed \u00bd m v\u00b2 of the dynamic bodies (J).");
    field<double>(cls, "max_linear_speed", &C::max_linear_speed, "Largest linear speed of a dynamic body (m/s).");
    field<double>(cls, "max_angular_speed", &C::max_angular_speed, "Largest angular speed of a dynamic body (rad/s).");
}

}  // namespace quorvindel::py
