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

Tuple3 tup(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }
Tuple4 tup(const std::array<double, 4>& v) { return {v[0], v[1], v[2], v[3]}; }

// The world face that creates bodies; it owns one world record.
struct TopWorld {
    w::PhysicsWorld world;
};

void bind_sim_config(nb::module_& m) {
    using C = w::SimConfig;
    auto cls = add_class<C>(m, "SimConfig", "Simulation configuration (gravity, solver settings).");
    cls.def(
        "__init__", [](C* self, double gx, double gy, double gz) { new (self) C(C::with_gravity(gx, gy, gz)); },
        nb::arg("gx") = 0.0, nb::arg("gy").sig("...") = -9.81, nb::arg("gz") = 0.0);
    cls.def_static("earth_gravity", [] { return C{}; });
    cls.def_static("moon_gravity", [] { return C::with_gravity(0.0, -1.62, 0.0); });
    cls.def_static("zero_gravity", [] { return C::with_gravity(0.0, 0.0, 0.0); });
    cls.def_prop_rw(
        "gravity", [](const C& c) { return tup(c.gravity); },
        [](C& c, Tuple<double, double, double> g) {
            // Read all three before storing, so a failed write changes nothing.
            nb::tuple t = g.get();
            c.gravity = {to_f64(t[0]), to_f64(t[1]), to_f64(t[2])};
        },
        nb::for_setter(nb::arg("g")));
    field<U32>(cls, "solver_iterations", &C::solver_iterations, "v");
    field<bool>(cls, "sleep_enabled", &C::sleep_enabled, "v");
    field<double>(cls, "linear_sleep_threshold", &C::linear_sleep_threshold, "v");
    field<double>(cls, "angular_sleep_threshold", &C::angular_sleep_threshold, "v");
    field<bool>(cls, "ccd_enabled", &C::ccd_enabled, "v");
    field<double>(cls, "baumgarte_factor", &C::baumgarte_factor, "v");
    cls.def("__repr__", &C::repr);
}

void bind_rigid_body_config(nb::module_& m) {
    using C = w::RigidBodyConfig;
    auto cls = add_class<C>(m, "RigidBodyConfig", "Body creation parameters (mass, position, colliders).");
    no_constructor(cls);
    cls.def_static("dynamic", &C::dynamic, nb::arg("mass"), nb::arg("x") = 0.0, nb::arg("y") = 0.0, nb::arg("z") = 0.0);
    cls.def_static("static_body", &C::static_body, nb::arg("x") = 0.0, nb::arg("y") = 0.0, nb::arg("z") = 0.0);
    cls.def("add_sphere", &C::add_sphere, nb::arg("radius"));
    cls.def("add_box", &C::add_box, nb::arg("hx"), nb::arg("hy"), nb::arg("hz"));
    cls.def("add_capsule", &C::add_capsule, nb::arg("radius"), nb::arg("half_height"));
    cls.def("set_friction", [](C& c, double friction) { c.friction = friction; }, nb::arg("friction"));
    cls.def("set_restitution", [](C& c, double restitution) { c.restitution = restitution; }, nb::arg("restitution"));
    cls.def("set_linear_damping", [](C& c, double damping) { c.linear_damping = damping; }, nb::arg("damping"));
    cls.def("set_angular_damping", [](C& c, double damping) { c.angular_damping = damping; }, nb::arg("damping"));
    cls.def("set_tag", [](C& c, std::string tag) { c.tag = std::move(tag); }, nb::arg("tag"));
    cls.def("set_can_sleep", [](C& c, bool can_sleep) { c.can_sleep = can_sleep; }, nb::arg("can_sleep"));
    cls.def(
        "set_velocity", [](C& c, double vx, double vy, double vz) { c.velocity = {vx, vy, vz}; }, nb::arg("vx"),
        nb::arg("vy"), nb::arg("vz"));
    cls.def(
        "set_orientation", [](C& c, double qx, double qy, double qz, double qw) { c.orientation = {qx, qy, qz, qw}; },
        nb::arg("qx"), nb::arg("qy"), nb::arg("qz"), nb::arg("qw"));
    cls.def("__repr__", &C::repr);
    cls.def_prop_ro("mass", [](const C& c) { return c.mass; });
    cls.def_prop_ro("position", [](const C& c) { return tup(c.position); });
    cls.def_prop_ro("friction", [](const C& c) { return c.friction; });
    cls.def_prop_ro("restitution", [](const C& c) { return c.restitution; });
    cls.def_prop_ro("is_static", [](const C& c) { return c.is_static; });
    cls.def_prop_ro("shape_count", [](const C& c) { return c.shapes.size(); });
}

void bind_contact_result(nb::module_& m) {
    using C = w::ContactResult;
    auto cls = add_class<C>(m, "ContactResult", "Contact manifold from the most recent step.");
    no_constructor(cls);
    cls.def_prop_ro("body_a", [](const C& c) { return c.body_a; });
    cls.def_prop_ro("body_b", [](const C& c) { return c.body_b; });
    cls.def_prop_ro("contact_point", [](const C& c) { return tup(c.contact_point); });
    cls.def_prop_ro("normal", [](const C& c) { return tup(c.normal); });
    cls.def_prop_ro("depth", [](const C& c) { return c.depth; });
    cls.def_prop_ro("impulse", [](const C& c) { return c.impulse; });
    cls.def_prop_ro("friction", [](const C& c) { return c.friction; });
    cls.def_prop_ro("restitution", [](const C& c) { return c.restitution; });
    cls.def("is_colliding", &C::is_colliding);
    cls.def("__repr__", &C::repr);
}

w::Handle add_shorthand(w::PhysicsWorld& pw, w::RigidBodyConfig c, const w::ColliderShape& shape) {
    c.shapes.push_back(shape);  // sizes are not checked here
    return pw.add_rigid_body(c);
}

void bind_physics_world(nb::module_& m) {
    using T = TopWorld;
    auto cls = add_class<T>(m, "PhysicsWorld", "Self-contained physics simulation world.");
    cls.def(
        "__init__",
        [](T* self, double gx, double gy, double gz) {
            new (self) T{w::PhysicsWorld(w::SimConfig::with_gravity(gx, gy, gz))};
        },
        nb::arg("gx") = 0.0, nb::arg("gy").sig("...") = -9.81, nb::arg("gz") = 0.0);
    cls.def_static("with_earth_gravity", [] { return T{w::PhysicsWorld(w::SimConfig{})}; });
    cls.def_static("with_zero_gravity", [] { return T{w::PhysicsWorld(w::SimConfig::with_gravity(0.0, 0.0, 0.0))}; });
    cls.def_static(
        "from_config", [](const w::SimConfig& config) { return T{w::PhysicsWorld(config)}; }, nb::arg("config"));

    // Bodies.
    cls.def(
        "add_rigid_body", [](T& t, const w::RigidBodyConfig& config) { return t.world.add_rigid_body(config); },
        nb::arg("config"));
    cls.def(
        "add_sphere_body",
        [](T& t, double mass, double x, double y, double z, double radius) {
            return add_shorthand(t.world, w::RigidBodyConfig::dynamic(mass, x, y, z), w::ColliderShape::sphere(radius));
        },
        nb::arg("mass"), nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("radius"));
    cls.def(
        "add_box_body",
        [](T& t, double mass, double x, double y, double z, double hx, double hy, double hz) {
            return add_shorthand(t.world, w::RigidBodyConfig::dynamic(mass, x, y, z),
                                 w::ColliderShape::box(hx, hy, hz));
        },
        nb::arg("mass"), nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("hx"), nb::arg("hy"), nb::arg("hz"));
    cls.def(
        "add_capsule_body",
        [](T& t, double mass, double x, double y, double z, double radius, double half_height) {
            return add_shorthand(t.world, w::RigidBodyConfig::dynamic(mass, x, y, z),
                                 w::ColliderShape::capsule(radius, half_height));
        },
        nb::arg("mass"), nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("radius"), nb::arg("half_height"));
    cls.def(
        "add_static_body",
        [](T& t, double x, double y, double z) {
            return t.world.add_rigid_body(w::RigidBodyConfig::static_body(x, y, z));
        },
        nb::arg("x"), nb::arg("y"), nb::arg("z"));

    // Stepping, world state and the per-body operations both faces share.
    bind_shared_world_ops(cls);
    cls.def("gravity", [](const T& t) { return tup(t.world.config().gravity); });
    cls.def(
        "set_gravity", [](T& t, double gx, double gy, double gz) { t.world.set_gravity({gx, gy, gz}); }, nb::arg("gx"),
        nb::arg("gy"), nb::arg("gz"));
    cls.def("all_positions_flat", [](const T& t) { return flat_body_vectors(t.world, &w::Body::position); });
    cls.def("all_velocities_flat", [](const T& t) { return flat_body_vectors(t.world, &w::Body::velocity); });
    cls.def("get_contacts", [](const T& t) { return t.world.contacts(); });
    cls.def(
        "bodies_in_aabb",
        [](const T& t, double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
            return t.world.bodies_in_aabb({xmin, ymin, zmin}, {xmax, ymax, zmax});
        },
        nb::arg("xmin"), nb::arg("ymin"), nb::arg("zmin"), nb::arg("xmax"), nb::arg("ymax"), nb::arg("zmax"));
    cls.def(
        "raycast",
        [](const T& t, double ox, double oy, double oz, double dx, double dy, double dz, double max_dist) {
            return t.world.raycast({ox, oy, oz}, {dx, dy, dz}, max_dist);
        },
        nb::arg("ox"), nb::arg("oy"), nb::arg("oz"), nb::arg("dx"), nb::arg("dy"), nb::arg("dz"), nb::arg("max_dist"));
    cls.def("__repr__", [](const T& t) { return t.world.repr(); });

    // Per-body operations: an invalid handle makes a query return None (False
    // for is_sleeping / remove_body) and a command do nothing.
    cls.def(
        "get_position",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.position); });
        },
        nb::arg("handle"));
    cls.def(
        "get_velocity",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.velocity); });
        },
        nb::arg("handle"));
    cls.def(
        "get_orientation",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.orientation); });
        },
        nb::arg("handle"));
    cls.def(
        "get_angular_velocity",
        [](const T& t, U32 handle) {
            return body_field(t.world, handle, [](const w::Body& b) { return tup(b.angular_velocity); });
        },
        nb::arg("handle"));
    cls.def(
        "set_position", [](T& t, U32 handle, double x, double y, double z) { t.world.set_position(handle, {x, y, z}); },
        nb::arg("handle"), nb::arg("x"), nb::arg("y"), nb::arg("z"));
    cls.def(
        "set_velocity",
        [](T& t, U32 handle, double vx, double vy, double vz) { t.world.set_velocity(handle, {vx, vy, vz}); },
        nb::arg("handle"), nb::arg("vx"), nb::arg("vy"), nb::arg("vz"));
    cls.def(
        "set_orientation",
        [](T& t, U32 handle, double qx, double qy, double qz, double qw) {
            t.world.set_orientation(handle, {qx, qy, qz, qw});
        },
        nb::arg("handle"), nb::arg("qx"), nb::arg("qy"), nb::arg("qz"), nb::arg("qw"));
    cls.def(
        "set_angular_velocity",
        [](T& t, U32 handle, double wx, double wy, double wz) { t.world.set_angular_velocity(handle, {wx, wy, wz}); },
        nb::arg("handle"), nb::arg("wx"), nb::arg("wy"), nb::arg("wz"));
    cls.def(
        "apply_force",
        [](T& t, U32 handle, double fx, double fy, double fz) {
            t.world.apply_force(handle, {fx, fy, fz}, std::nullopt);
        },
        nb::arg("handle"), nb::arg("fx"), nb::arg("fy"), nb::arg("fz"));
    cls.def(
        "apply_force_at",
        [](T& t, U32 handle, double fx, double fy, double fz, double px, double py, double pz) {
            t.world.apply_force(handle, {fx, fy, fz}, quorvindel::Vec3{px, py, pz});
        },
        nb::arg("handle"), nb::arg("fx"), nb::arg("fy"), nb::arg("fz"), nb::arg("px"), nb::arg("py"), nb::arg("pz"));
    cls.def(
        "apply_impulse",
        [](T& t, U32 handle, double ix, double iy, double iz) {
            t.world.apply_impulse(handle, {ix, iy, iz}, std::nullopt);
        },
        nb::arg("handle"), nb::arg("ix"), nb::arg("iy"), nb::arg("iz"));
    cls.def(
        "apply_torque",
        [](T& t, U32 handle, double tx, double ty, double tz) { t.world.apply_torque(handle, {tx, ty, tz}); },
        nb::arg("handle"), nb::arg("tx"), nb::arg("ty"), nb::arg("tz"));
}

}  // namespace

void register_primary_world(nb::module_& m) {
    bind_sim_config(m);
    bind_rigid_body_config(m);
    bind_contact_result(m);
    bind_physics_world(m);
}

}  // namespace quorvindel::py
