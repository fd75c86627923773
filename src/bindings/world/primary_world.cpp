// Top-level primary classes: SimConfig, RigidBodyConfig, ContactResult and
// PhysicsWorld, the tuple-and-scalar face of the primary world.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/world/world_face.hpp"
#include "core/world/body_config.hpp"
#include "core/world/physics_world.hpp"
#include "core/world/sim_config.hpp"

namespace quorvindel::py {

namespace w = quorvindel::world;

namespace {

using Tuple3 = std::tuple<double, double, double>;
using Tuple4 = std::tuple<double, double, double, double>;

// Converts a three-element array into a std::tuple, which nanobind returns to Python as a tuple of
// floats. Every getter in this file that returns a tuple goes through one of these two overloads.
Tuple3 tup(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }
// The four-element overload serves quaternions, in (x, y, z, w) order.
Tuple4 tup(const std::array<double, 4>& v) { return {v[0], v[1], v[2], v[3]}; }

// The world face that creates bodies; it owns one world record.
struct TopWorld {
    // Python's PhysicsWorld is this wrapper, not w::PhysicsWorld itself. Every bound method
    // reaches the simulation through this member, and bind_shared_world_ops receives the same
    // class object.
    w::PhysicsWorld world;
};

// SimConfig is a plain value. from_config gives the world a copy, so changing a SimConfig after
// the world exists does not affect that world.
void bind_sim_config(nb::module_& m) {
    using C = w::SimConfig;
    auto cls = add_class<C>(m, "SimConfig", "Simulation configuration (gravity, solver settings).");
    // The keyword defaults give gravity (0, -9.81, 0). sig("...") changes only how the -9.81
    // default is shown in the signature, not its value.
    cls.def(
        "__init__", [](C* self, double gx, double gy, double gz) { new (self) C(C::with_gravity(gx, gy, gz)); },
        nb::arg("gx") = 0.0, nb::arg("gy").sig("...") = -9.81, nb::arg("gz") = 0.0);
    // earth_gravity default-constructs instead of calling with_gravity; by its docstring it gives
    // the same gravity (0, -9.81, 0) with default settings.
    cls.def_static("earth_gravity", [] { return C{}; }, "Default settings with gravity (0, -9.81, 0) m/s\u00b2.");
    cls.def_static(
        "moon_gravity", [] { return C::with_gravity(0.0, -1.62, 0.0); },
        "Default settings with gravity (0, -1.62, 0) m/s\u00b2.");
    cls.def_static("zero_gravity", [] { return C::with_gravity(0.0, 0.0, 0.0); }, "Default settings without gravity.");
    // The getter returns a fresh tuple each time, so changing gravity means assigning a whole new
    // tuple. Nothing done to the returned tuple touches the config.
    cls.def_prop_rw(
        "gravity", [](const C& c) { return tup(c.gravity); },
        [](C& c, Tuple<double, double, double> g) {
            // Read all three before storing, so a failed write changes nothing.
            nb::tuple t = g.get();
            c.gravity = {to_f64(t[0]), to_f64(t[1]), to_f64(t[2])};
        },
        nb::for_setter(nb::arg("g")), "Gravity (gx, gy, gz) in m/s\u00b2; set it from a tuple of three numbers.");
    field<U32>(cls, "solver_iterations", &C::solver_iterations,
               "Solver iteration count (8 by default); stored only, the world's step does not use it.", "v");
    // Example: with both thresholds at 0.01, a body moving at 0.005 m/s and 0.005 rad/s for 0.5 s
    // is put to sleep and its velocities are set to zero.
    field<bool>(cls, "sleep_enabled", &C::sleep_enabled,
                "Whether bodies fall asleep: a body whose speed and angular speed stay below the two thresholds\n"
                "for 0.5 s is put to sleep with its velocities zeroed.",
                "v");
    field<double>(cls, "linear_sleep_threshold", &C::linear_sleep_threshold,
                  "Speed below which a body counts as resting for sleep (m/s, 0.01 by default).", "v");
    field<double>(cls, "angular_sleep_threshold", &C::angular_sleep_threshold,
                  "Angular speed below which a body counts as resting for sleep (rad/s, 0.01 by default).", "v");
    field<bool>(cls, "ccd_enabled", &C::ccd_enabled,
                "Continuous collision detection switch (True by default); stored only, the world's step does not use "
                "it.",
                "v");
    // Example: a contact 0.1 m deep with the default factor 0.2 has 0.02 m of its overlap pushed
    // out in that step.
    field<double>(cls, "baumgarte_factor", &C::baumgarte_factor,
                  "Share of a contact's overlap depth that the step removes by pushing the two bodies apart\n"
                  "(dimensionless, 0.2 by default).",
                  "v");
    cls.def("__repr__", &C::repr);
}

void bind_rigid_body_config(nb::module_& m) {
    using C = w::RigidBodyConfig;
    // The config is built only by dynamic or static_body and then changed through add_* and set_*
    // calls. Its fields are read-only properties in Python.
    auto cls = add_class<C>(m, "RigidBodyConfig", "Body creation parameters (mass, position, colliders).");
    no_constructor(cls);
    cls.def_static("dynamic", &C::dynamic, nb::arg("mass"), nb::arg("x") = 0.0, nb::arg("y") = 0.0, nb::arg("z") = 0.0,
                   "A dynamic body of `mass` (kg) at (x, y, z) (m), without colliders; friction 0.5, restitution 0.3.\n"
                   "The mass is not checked: a body of mass 0 or less stays where gravity and forces leave it.");
    cls.def_static("static_body", &C::static_body, nb::arg("x") = 0.0, nb::arg("y") = 0.0, nb::arg("z") = 0.0,
                   "A static body at (x, y, z) (m), without colliders: mass 0, never moved by gravity, forces or\n"
                   "contacts, never asleep.");
    // Only add_sphere, add_box and add_capsule check sizes. The world's add_*_body shorthands
    // append shapes without those checks.
    cls.def("add_sphere", &C::add_sphere, nb::arg("radius"),
            "Add a sphere collider of `radius` (m) centred on the body; ValueError unless radius > 0.\n"
            "Only a body's first sphere takes part in contacts and ray casts.");
    cls.def("add_box", &C::add_box, nb::arg("hx"), nb::arg("hy"), nb::arg("hz"),
            "Add a box collider with half extents hx, hy, hz (m); ValueError unless all are > 0.\n"
            "Boxes take no part in contacts or ray casts; a box before any sphere sets the moment of inertia.");
    cls.def("add_capsule", &C::add_capsule, nb::arg("radius"), nb::arg("half_height"),
            "Add a capsule collider (radius and half height of its cylinder, m); ValueError unless both are > 0.\n"
            "Capsules are stored only: they take no part in contacts, ray casts or inertia.");
    // The set_* lambdas write the field directly with no range check, so a negative friction or
    // restitution is stored as given.
    cls.def(
        "set_friction", [](C& c, double friction) { c.friction = friction; }, nb::arg("friction"),
        "Friction coefficient (0.5 by default); contacts report the pair's mean but apply no friction.");
    cls.def(
        "set_restitution", [](C& c, double restitution) { c.restitution = restitution; }, nb::arg("restitution"),
        "Restitution coefficient (0.3 by default); a contact's impulse uses the pair's mean.");
    // Example: damping 2 at dt 0.01 scales the velocity by 0.98 each step. Damping 200 at dt 0.01
    // gives 1 - 2 = -1, which max turns into 0, so the velocity is zeroed.
    cls.def(
        "set_linear_damping", [](C& c, double damping) { c.linear_damping = damping; }, nb::arg("damping"),
        "Linear damping rate (1/s): each step scales the velocity by max(0, 1 - damping\u00b7dt).");
    cls.def(
        "set_angular_damping", [](C& c, double damping) { c.angular_damping = damping; }, nb::arg("damping"),
        "Angular damping rate (1/s): each step scales the angular velocity by max(0, 1 - damping\u00b7dt).");
    cls.def(
        "set_tag", [](C& c, std::string tag) { c.tag = std::move(tag); }, nb::arg("tag"),
        "Name the body; PhysicsWorld.get_tag returns it.");
    cls.def(
        "set_can_sleep", [](C& c, bool can_sleep) { c.can_sleep = can_sleep; }, nb::arg("can_sleep"),
        "Whether the body may fall asleep (True for dynamic bodies by default).");
    cls.def(
        "set_velocity", [](C& c, double vx, double vy, double vz) { c.velocity = {vx, vy, vz}; }, nb::arg("vx"),
        nb::arg("vy"), nb::arg("vz"), "Initial velocity (m/s).");
    // Example: (0, 0, 0, 2) is stored as given and becomes (0, 0, 0, 1) only once a step runs.
    cls.def(
        "set_orientation", [](C& c, double qx, double qy, double qz, double qw) { c.orientation = {qx, qy, qz, qw}; },
        nb::arg("qx"), nb::arg("qy"), nb::arg("qz"), nb::arg("qw"),
        "Initial orientation quaternion (x, y, z, w), stored as given (a step normalizes it).");
    cls.def("__repr__", &C::repr);
    // These read-only properties report the config as built; friction and restitution change only
    // through the set_* methods.
    cls.def_prop_ro("mass", [](const C& c) { return c.mass; }, "Mass (kg); 0 for a static body.");
    cls.def_prop_ro("position", [](const C& c) { return tup(c.position); }, "Initial position (x, y, z) (m).");
    cls.def_prop_ro("friction", [](const C& c) { return c.friction; }, "Friction coefficient.");
    cls.def_prop_ro("restitution", [](const C& c) { return c.restitution; }, "Restitution coefficient.");
    cls.def_prop_ro("is_static", [](const C& c) { return c.is_static; }, "True for a body made by static_body.");
    // Example: one add_sphere and one add_box give 2, although only the sphere takes part in
    // contacts.
    cls.def_prop_ro(
        "shape_count", [](const C& c) { return c.shapes.size(); }, "Number of colliders added (any shape).");
}

void bind_contact_result(nb::module_& m) {
    using C = w::ContactResult;
    auto cls = add_class<C>(m, "ContactResult", "Contact manifold from the most recent step.");
    no_constructor(cls);
    // body_a holds the lower of the two handles, so a pair shows up as (1, 4) and never as (4, 1).
    cls.def_prop_ro("body_a", [](const C& c) { return c.body_a; }, "Handle of the first body (the lower handle).");
    cls.def_prop_ro("body_b", [](const C& c) { return c.body_b; }, "Handle of the second body.");
    // Example: body_a of radius 2 at the origin and body_b at (3, 0, 0) give normal (1, 0, 0) and
    // contact point (2, 0, 0).
    cls.def_prop_ro(
        "contact_point", [](const C& c) { return tup(c.contact_point); },
        "Point (x, y, z) (m) on body_a's sphere, along the normal.");
    cls.def_prop_ro(
        "normal", [](const C& c) { return tup(c.normal); },
        "Unit normal (nx, ny, nz) from body_a towards body_b; (0, 1, 0) when the centres coincide.");
    // Example: radii 1 and 0.5 with centres 1.2 m apart give depth 0.3. With centres 2 m apart the
    // depth is -0.5, and is_colliding is then False.
    cls.def_prop_ro(
        "depth", [](const C& c) { return c.depth; },
        "Overlap (m): the sum of the radii minus the distance of the centres; positive when overlapping.");
    cls.def_prop_ro(
        "impulse", [](const C& c) { return c.impulse; },
        "Normal impulse applied in that step (N\u00b7s); 0 when the bodies were separating.");
    cls.def_prop_ro(
        "friction", [](const C& c) { return c.friction; },
        "Mean friction coefficient of the two bodies; reported only, never applied.");
    cls.def_prop_ro(
        "restitution", [](const C& c) { return c.restitution; },
        "Mean restitution of the two bodies, used for the impulse.");
    cls.def("is_colliding", &C::is_colliding, "True when depth > 0.");
    cls.def("__repr__", &C::repr);
}

// Takes the config by value so the shape is appended to this copy. Each call site's factory result
// initialises it directly, and the world receives the finished config through add_rigid_body.
w::Handle add_shorthand(w::PhysicsWorld& pw, w::RigidBodyConfig c, const w::ColliderShape& shape) {
    c.shapes.push_back(shape);  // sizes are not checked here
    return pw.add_rigid_body(c);
}

// The constructor and the three static factories each wrap a new PhysicsWorld built from a
// SimConfig. bind_shared_world_ops adds stepping and the shared per-body methods to this same
// class.
void bind_physics_world(nb::module_& m) {
    using T = TopWorld;
    auto cls = add_class<T>(m, "PhysicsWorld", "Self-contained physics simulation world.");
    cls.def(
        "__init__",
        [](T* self, double gx, double gy, double gz) {
            // The keyword gravity goes through SimConfig::with_gravity, so every other setting
            // takes SimConfig's defaults.
            new (self) T{w::PhysicsWorld(w::SimConfig::with_gravity(gx, gy, gz))};
        },
        nb::arg("gx") = 0.0, nb::arg("gy").sig("...") = -9.81, nb::arg("gz") = 0.0);
    cls.def_static(
        "with_earth_gravity", [] { return T{w::PhysicsWorld(w::SimConfig{})}; },
        "An empty world with default settings and gravity (0, -9.81, 0) m/s\u00b2.");
    cls.def_static(
        "with_zero_gravity", [] { return T{w::PhysicsWorld(w::SimConfig::with_gravity(0.0, 0.0, 0.0))}; },
        "An empty world with default settings and no gravity.");
    cls.def_static(
        "from_config", [](const w::SimConfig& config) { return T{w::PhysicsWorld(config)}; }, nb::arg("config"),
        "An empty world with a copy of `config`.");

    // Bodies.
    cls.def(
        "add_rigid_body", [](T& t, const w::RigidBodyConfig& config) { return t.world.add_rigid_body(config); },
        nb::arg("config"),
        "Add a body built from a copy of `config` and return its handle (freed handles are reused, last\n"
        "freed first).");
    // The three dynamic shorthands each build a dynamic config at (x, y, z), add one shape through
    // add_shorthand and return the handle from add_rigid_body. Unlike RigidBodyConfig.add_sphere,
    // they run no size check.
    cls.def(
        "add_sphere_body",
        [](T& t, double mass, double x, double y, double z, double radius) {
            return add_shorthand(t.world, w::RigidBodyConfig::dynamic(mass, x, y, z), w::ColliderShape::sphere(radius));
        },
        nb::arg("mass"), nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("radius"),
        "Add a dynamic body of `mass` (kg) at (x, y, z) (m) with one sphere of `radius` (m); returns its handle.\n"
        "Nothing is checked: a radius of 0 or less is stored.");
    cls.def(
        "add_box_body",
        [](T& t, double mass, double x, double y, double z, double hx, double hy, double hz) {
            return add_shorthand(t.world, w::RigidBodyConfig::dynamic(mass, x, y, z),
                                 w::ColliderShape::box(hx, hy, hz));
        },
        nb::arg("mass"), nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("hx"), nb::arg("hy"), nb::arg("hz"),
        "Add a dynamic body of `mass` (kg) at (x, y, z) (m) with one box of half extents hx, hy, hz (m);\n"
        "returns its handle. Boxes take no part in contacts or ray casts; nothing is checked.");
    cls.def(
        "add_capsule_body",
        [](T& t, double mass, double x, double y, double z, double radius, double half_height) {
            return add_shorthand(t.world, w::RigidBodyConfig::dynamic(mass, x, y, z),
                                 w::ColliderShape::capsule(radius, half_height));
        },
        nb::arg("mass"), nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("radius"), nb::arg("half_height"),
        "Add a dynamic body of `mass` (kg) at (x, y, z) (m) with one capsule (radius and half height, m);\n"
        "returns its handle. Capsules take no part in contacts or ray casts; nothing is checked.");
    // Unlike the three dynamic shorthands, this one adds no shape and passes the static config
    // straight to add_rigid_body.
    cls.def(
        "add_static_body",
        [](T& t, double x, double y, double z) {
            return t.world.add_rigid_body(w::RigidBodyConfig::static_body(x, y, z));
        },
        nb::arg("x"), nb::arg("y"), nb::arg("z"),
        "Add a static body at (x, y, z) (m) without colliders and return its handle; with no sphere, nothing\n"
        "collides with it (use add_rigid_body with a sphere for a static obstacle).");

    // Stepping, world state and the per-body operations both faces share.
    bind_shared_world_ops(cls);
    // Reads the gravity from the world's own config, not from any SimConfig passed in at creation.
    cls.def("gravity", [](const T& t) { return tup(t.world.config().gravity); }, "Gravity (gx, gy, gz) in m/s\u00b2.");
    cls.def(
        "set_gravity", [](T& t, double gx, double gy, double gz) { t.world.set_gravity({gx, gy, gz}); }, nb::arg("gx"),
        nb::arg("gy"), nb::arg("gz"), "Set gravity (m/s\u00b2) for the following steps.");
    // Both flat getters call flat_body_vectors with a member pointer that chooses the field.
    // Example: bodies at (1, 2, 3) and (4, 5, 6) give [1, 2, 3, 4, 5, 6]. A body's values start at
    // 3 times its handle only when the handles are exactly 0 to n - 1.
    cls.def(
        "all_positions_flat", [](const T& t) { return flat_body_vectors(t.world, &w::Body::position); },
        "Positions (m) of all bodies in ascending handle order, flattened [x0, y0, z0, x1, ...].");
    cls.def(
        "all_velocities_flat", [](const T& t) { return flat_body_vectors(t.world, &w::Body::velocity); },
        "Velocities (m/s) of all bodies in ascending handle order, flattened [vx0, vy0, vz0, vx1, ...].");
    // The results are copies, so a ContactResult kept across later steps keeps its old values.
    cls.def(
        "get_contacts", [](const T& t) { return t.world.contacts(); },
        "The contacts of the last step as new ContactResult copies, in the order they were resolved.");
    cls.def(
        "bodies_in_aabb",
        [](const T& t, double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
            // Example: the box [0, 1] × [0, 1] × [0, 1] holds a body centred at (1, 0, 0.5),
            // because the bounds are included. Only the centre counts, not the body's size.
            return t.world.bodies_in_aabb({xmin, ymin, zmin}, {xmax, ymax, zmax});
        },
        nb::arg("xmin"), nb::arg("ymin"), nb::arg("zmin"), nb::arg("xmax"), nb::arg("ymax"), nb::arg("zmax"),
        "Handles, ascending, of the bodies whose centre lies in the box [xmin, xmax] \u00d7 [ymin, ymax] \u00d7\n"
        "[zmin, zmax] (m, bounds included).");
    cls.def(
        "raycast",
        [](const T& t, double ox, double oy, double oz, double dx, double dy, double dz, double max_dist) {
            // Example: a ray from the origin along (1, 0, 0) against a sphere of radius 1 centred
            // at (5, 0, 0) hits at distance 4 if max_dist exceeds 4. Starting at (5, 0, 0), the
            // same ray gives 1, where it leaves the sphere.
            return t.world.raycast({ox, oy, oz}, {dx, dy, dz}, max_dist);
        },
        nb::arg("ox"), nb::arg("oy"), nb::arg("oz"), nb::arg("dx"), nb::arg("dy"), nb::arg("dz"), nb::arg("max_dist"),
        "Cast a ray from (ox, oy, oz) along (dx, dy, dz) against each body's first sphere.\n"
        "\n"
        "Returns (handle, distance) of the nearest hit closer than max_dist (m), or None when nothing is hit\n"
        "or the direction is zero. A ray that starts inside a sphere hits where it leaves it.");
    cls.def("__repr__", [](const T& t) { return t.world.repr(); });

    // Per-body operations: an invalid handle makes a query return None (False
    // for is_sleeping / remove_body) and a command do nothing.
    cls.def(
        "get_position",
        [](const T& t, U32 handle) {
            // body_field resolves the handle and, for a live body, applies the lambda that picks
            // and converts the field. The four getters differ only in that lambda.
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.position); });
        },
        nb::arg("handle"), "Position (x, y, z) of the body (m); None for an invalid handle.");
    cls.def(
        "get_velocity",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.velocity); });
        },
        nb::arg("handle"), "Velocity (vx, vy, vz) of the body (m/s); None for an invalid handle.");
    cls.def(
        "get_orientation",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.orientation); });
        },
        nb::arg("handle"), "Orientation quaternion (qx, qy, qz, qw) of the body; None for an invalid handle.");
    cls.def(
        "get_angular_velocity",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.angular_velocity); });
        },
        nb::arg("handle"),
        "Angular velocity (wx, wy, wz) of the body in world axes (rad/s); None for an invalid handle.");
    // Each of these setters wakes the body, so a sleeping body given a new position is no longer
    // asleep.
    cls.def(
        "set_position", [](T& t, U32 handle, double x, double y, double z) { t.world.set_position(handle, {x, y, z}); },
        nb::arg("handle"), nb::arg("x"), nb::arg("y"), nb::arg("z"),
        "Set the body's position (m) and wake it; does nothing for an invalid handle.");
    cls.def(
        "set_velocity",
        [](T& t, U32 handle, double vx, double vy, double vz) { t.world.set_velocity(handle, {vx, vy, vz}); },
        nb::arg("handle"), nb::arg("vx"), nb::arg("vy"), nb::arg("vz"),
        "Set the body's velocity (m/s) and wake it; does nothing for an invalid handle.");
    cls.def(
        "set_orientation",
        [](T& t, U32 handle, double qx, double qy, double qz, double qw) {
            // The quaternion is normalised on the way in here, unlike
            // RigidBodyConfig.set_orientation, which stores it as given until a step. Example: (0,
            // 0, 0, 2) is stored as (0, 0, 0, 1).
            t.world.set_orientation(handle, {qx, qy, qz, qw});
        },
        nb::arg("handle"), nb::arg("qx"), nb::arg("qy"), nb::arg("qz"), nb::arg("qw"),
        "Set the body's orientation quaternion (x, y, z, w), normalized, and wake it; does nothing for an\n"
        "invalid handle.");
    cls.def(
        "set_angular_velocity",
        [](T& t, U32 handle, double wx, double wy, double wz) { t.world.set_angular_velocity(handle, {wx, wy, wz}); },
        nb::arg("handle"), nb::arg("wx"), nb::arg("wy"), nb::arg("wz"),
        "Set the body's angular velocity (rad/s, world axes) and wake it; does nothing for an invalid handle.");
    cls.def(
        "apply_force",
        [](T& t, U32 handle, double fx, double fy, double fz) {
            // std::nullopt as the point applies the force at the centre of mass, which adds no
            // torque.
            t.world.apply_force(handle, {fx, fy, fz}, std::nullopt);
        },
        nb::arg("handle"), nb::arg("fx"), nb::arg("fy"), nb::arg("fz"),
        "Add a force (N) at the centre of mass for the next step and wake the body.\n"
        "Static bodies and invalid handles are passed over.");
    cls.def(
        "apply_force_at",
        [](T& t, U32 handle, double fx, double fy, double fz, double px, double py, double pz) {
            // Example: for a body centred at the origin, a force (0, 1, 0) at (1, 0, 0) adds the
            // torque (1, 0, 0) × (0, 1, 0) = (0, 0, 1) N·m as well as the force.
            t.world.apply_force(handle, {fx, fy, fz}, quorvindel::Vec3{px, py, pz});
        },
        nb::arg("handle"), nb::arg("fx"), nb::arg("fy"), nb::arg("fz"), nb::arg("px"), nb::arg("py"), nb::arg("pz"),
        "Add a force (N) at the world point (px, py, pz) (m) for the next step: it adds the torque r \u00d7 F\n"
        "too, and wakes the body. Static bodies and invalid handles are passed over.");
    cls.def(
        "apply_impulse",
        [](T& t, U32 handle, double ix, double iy, double iz) {
            // Example: an impulse (4, 0, 0) on a 2 kg body adds (2, 0, 0) m/s at once, without
            // waiting for a step.
            t.world.apply_impulse(handle, {ix, iy, iz}, std::nullopt);
        },
        nb::arg("handle"), nb::arg("ix"), nb::arg("iy"), nb::arg("iz"),
        "Change the body's velocity at once by the impulse (N\u00b7s) over its mass and wake it.\n"
        "Static bodies and invalid handles are passed over; a massless body wakes but keeps its velocity.");
    // Like apply_force, the torque is kept for the next step rather than changing the angular
    // velocity at once.
    cls.def(
        "apply_torque",
        [](T& t, U32 handle, double tx, double ty, double tz) { t.world.apply_torque(handle, {tx, ty, tz}); },
        nb::arg("handle"), nb::arg("tx"), nb::arg("ty"), nb::arg("tz"),
        "Add a torque (N\u00b7m, world axes) for the next step and wake the body.\n"
        "Static bodies and invalid handles are passed over.");
}

}  // namespace

// Registers the four primary classes on m itself, not on a submodule. The configuration and
// contact types come before PhysicsWorld, whose methods take or return them.
void register_primary_world(nb::module_& m) {
    bind_sim_config(m);
    bind_rigid_body_config(m);
    bind_contact_result(m);
    bind_physics_world(m);
}

}  // namespace quorvindel::py
