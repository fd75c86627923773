/*
 * Binds the rigid-body value types to Python: the shape enum, colliders, bodies, a handle-indexed
 * body set, and the contact and ray-cast result records. Fields mostly become read-write
 * properties. Vector fields go through vec3_property, so their setters want exactly three numbers,
 * while identity fields such as handles and the result records' fields are read-only after
 * construction. Values leave C++ as copies: the colliders list, add_collider, and the set's get
 * and all_bodies all copy. An edit made in Python to a returned object does not reach the owner
 * until it is written back.
 */
#include <optional>
#include <string>

#include "bindings/common/bindings.hpp"
#include "bindings/rigid/rigid_parts.hpp"
#include "core/rigid/body.hpp"
#include "core/rigid/body_set.hpp"

namespace quorvindel::py {

namespace r = quorvindel::rigid;

namespace {

void bind_collider(nb::module_& m) {
    auto cls = add_class<r::Collider>(m, "PyCollider", "A collider attached to a rigid body.");
    cls.def(
        "__init__",
        [](r::Collider* self, double radius, double friction, double restitution) {
            // __init__ builds only spheres with the given radius, friction and restitution; boxes
            // and capsules come from box_collider and capsule_collider.
            new (self) r::Collider(r::Collider::sphere(radius, friction, restitution));
        },
        nb::arg("radius") = 0.5, nb::arg("friction") = 0.5, nb::arg("restitution") = 0.3);
    // The setter replaces only the shape tag, leaving radius and half_extents as they were, so
    // switching shape does not resize the collider.
    cls.def_prop_rw(
        "shape", [](const r::Collider& c) { return c.shape; }, [](r::Collider& c, r::ShapeType s) { c.shape = s; },
        "Shape type.");
    vec3_property(cls, "half_extents", &r::Collider::half_extents,
                  "Box half extents `[hx, hy, hz]` (m); for a capsule `[radius, half_height, 0]`.");
    cls.def_rw("radius", &r::Collider::radius, "Radius of a sphere or capsule (m).");
    cls.def_rw("friction", &r::Collider::friction, "Friction coefficient.");
    cls.def_rw("restitution", &r::Collider::restitution, "Restitution coefficient.");
    vec3_property(cls, "offset", &r::Collider::offset, "Local offset from the body centre.");
    cls.def_rw("is_sensor", &r::Collider::is_sensor, "Whether this collider acts as a sensor (no impulse response).");
    cls.def_static("box_collider", &r::Collider::box, nb::arg("hx"), nb::arg("hy"), nb::arg("hz"),
                   "Create a box collider from its half extents.");
    cls.def_static("capsule_collider", &r::Collider::capsule, nb::arg("radius"), nb::arg("half_height"),
                   "Create a capsule collider.");
    cls.def("volume", &r::Collider::volume, "Volume estimate for this collider shape.");
    cls.def("__repr__", &r::Collider::repr);
}

void bind_body(nb::module_& m) {
    auto cls = add_class<r::RigidBody>(m, "PyRigidBody", "A single rigid body in the physics world.");
    cls.def(
        "__init__",
        [](r::RigidBody* self, U32 handle, double mass, Vec3 position) {
            r::RigidBody b;
            b.handle = handle.get();
            b.mass = mass;
            b.position = position.get();
            new (self) r::RigidBody(std::move(b));
        },
        nb::arg("handle") = 0, nb::arg("mass") = 1.0, nb::arg("position") = Vec3{{0.0, 0.0, 0.0}});
    // Read-only in Python: a body's handle can be given only when it is constructed.
    cls.def_prop_ro("handle", [](const r::RigidBody& b) { return b.handle; }, "Unique body handle.");
    cls.def_rw("mass", &r::RigidBody::mass, "Mass in kilograms.");
    vec3_property(cls, "position", &r::RigidBody::position, "World-space position `[x, y, z]` (m).");
    vec3_property(cls, "velocity", &r::RigidBody::velocity, "Linear velocity `[vx, vy, vz]` (m/s).");
    // Vec4 makes the setter take exactly four numbers in [x, y, z, w] order; no normalisation
    // happens in the binding.
    cls.def_prop_rw(
        "orientation", [](const r::RigidBody& b) { return b.orientation; },
        [](r::RigidBody& b, Vec4 q) { b.orientation = q.get(); }, "Orientation quaternion `[x, y, z, w]`.");
    vec3_property(cls, "angular_velocity", &r::RigidBody::angular_velocity, "Angular velocity `[wx, wy, wz]` (rad/s).");
    cls.def_rw("is_static", &r::RigidBody::is_static, "Whether the body is static (immovable).");
    cls.def_rw("is_kinematic", &r::RigidBody::is_kinematic, "Whether the body is kinematic.");
    cls.def_rw("can_sleep", &r::RigidBody::can_sleep, "Whether this body may sleep.");
    cls.def_rw("friction", &r::RigidBody::friction, "Friction coefficient.");
    cls.def_rw("restitution", &r::RigidBody::restitution, "Restitution coefficient.");
    cls.def_rw("linear_damping", &r::RigidBody::linear_damping, "Linear damping coefficient.");
    cls.def_rw("angular_damping", &r::RigidBody::angular_damping, "Angular damping coefficient.");
    // Assigning None clears the tag.
    cls.def_prop_rw(
        "tag", [](const r::RigidBody& b) { return b.tag; },
        [](r::RigidBody& b, std::optional<std::string> t) { b.tag = std::move(t); }, "Optional string tag.");
    // The lambda returns the vector by value, so appending to the returned list changes nothing;
    // add_collider is how to attach a collider.
    cls.def_prop_ro("colliders", [](const r::RigidBody& b) { return b.colliders; }, "Attached colliders (copies).");
    cls.def_static(
        "static_body", [](U32 handle, Vec3 position) { return r::RigidBody::static_body(handle, position); },
        nb::arg("handle"), nb::arg("position"), "Create a static (immovable) body.");
    // push_back copies the collider, so later edits to the Python collider do not reach the body.
    cls.def(
        "add_collider", [](r::RigidBody& b, const r::Collider& c) { b.colliders.push_back(c); }, nb::arg("collider"),
        "Attach a copy of the collider to this body.");
    cls.def("speed", &r::RigidBody::speed, "Linear speed |v| (m/s).");
    cls.def("kinetic_energy", &r::RigidBody::kinetic_energy,
            "Translational kinetic energy \u00bd\u00b7m\u00b7|v|\u00b2 (J; 0 for static or massless bodies).");
    cls.def("__repr__", &r::RigidBody::repr);
}

void bind_body_set(nb::module_& m) {
    auto cls = add_class<r::RigidBodySet>(m, "PyRigidBodySet", "A collection of rigid bodies.");
    // Adds the constructor, add, get, remove, len, is_empty, all_bodies and __repr__, with get and
    // all_bodies returning copies.
    handle_list_methods(cls, "body", "bodies", "Add a body to the set. Returns its assigned handle.", "all_bodies");
    cls.def(
        "apply_impulse", [](r::RigidBodySet& s, U32 handle, Vec3 impulse) { s.apply_impulse(handle, impulse); },
        nb::arg("handle"), nb::arg("impulse"),
        "Apply a linear impulse to a dynamic body (Δv = J / m); unknown handles are ignored.");
    cls.def(
        "bodies_in_radius",
        [](const r::RigidBodySet& s, Vec3 center, double radius) { return s.bodies_in_radius(center, radius); },
        nb::arg("center"), nb::arg("radius"), "Return handles of all bodies within `radius` of `center`.");
}

void bind_results(nb::module_& m) {
    auto contact = add_class<r::Contact>(m, "PyContact", "Contact information returned after a collision step.");
    contact.def(
        "__init__",
        [](r::Contact* self, U32 a, U32 b, Vec3 point, Vec3 normal, double depth, double impulse) {
            // Aggregate initialisation fills the fields in declaration order: body_a, body_b,
            // contact_point, normal, depth, impulse. The argument order must stay in step with
            // that order.
            new (self) r::Contact{a.get(), b.get(), point.get(), normal.get(), depth, impulse};
        },
        nb::arg("body_a"), nb::arg("body_b"), nb::arg("contact_point"), nb::arg("normal"), nb::arg("depth"),
        nb::arg("impulse"));
    // Every Contact field is read-only, so a contact is fixed once created.
    contact.def_prop_ro("body_a", [](const r::Contact& c) { return c.body_a; }, "Handle of body A.");
    contact.def_prop_ro("body_b", [](const r::Contact& c) { return c.body_b; }, "Handle of body B.");
    contact.def_prop_ro(
        "contact_point", [](const r::Contact& c) { return c.contact_point; }, "World-space contact point.");
    contact.def_prop_ro(
        "normal", [](const r::Contact& c) { return c.normal; }, "Contact normal, pointing from B toward A.");
    contact.def_prop_ro("depth", [](const r::Contact& c) { return c.depth; }, "Penetration depth (m).");
    contact.def_prop_ro(
        "impulse", [](const r::Contact& c) { return c.impulse; }, "Impulse magnitude applied during resolution.");
    contact.def("__repr__", &r::Contact::repr);

    auto ray = add_class<r::RayResult>(m, "PyRayResult", "Result of a ray-cast query.");
    ray.def(
        "__init__",
        [](r::RayResult* self, U32 handle, double distance, Vec3 hit_point, Vec3 normal) {
            // Same aggregate order, matching handle, distance, hit_point and normal; every field
            // is read-only afterwards.
            new (self) r::RayResult{handle.get(), distance, hit_point.get(), normal.get()};
        },
        nb::arg("handle"), nb::arg("distance"), nb::arg("hit_point"), nb::arg("normal"));
    ray.def_prop_ro("handle", [](const r::RayResult& h) { return h.handle; }, "Handle of the body hit.");
    ray.def_prop_ro("distance", [](const r::RayResult& h) { return h.distance; }, "Distance along the ray (m).");
    ray.def_prop_ro("hit_point", [](const r::RayResult& h) { return h.hit_point; }, "World-space hit point.");
    ray.def_prop_ro("normal", [](const r::RayResult& h) { return h.normal; }, "Surface normal at the hit.");
    ray.def("__repr__", &r::RayResult::repr);
}

}  // namespace

void register_rigid_bodies(nb::module_& m) {
    // Each of the five Python names maps to one core ShapeType value.
    bind_enum<r::ShapeType>(m, "PyShapeType", "Collider shape enumeration.",
                            {{"Sphere", r::ShapeType::Sphere},
                             {"Box", r::ShapeType::Box},
                             {"Capsule", r::ShapeType::Capsule},
                             {"ConvexHull", r::ShapeType::ConvexHull},
                             {"TriMesh", r::ShapeType::TriMesh}});
    bind_body(m);
    bind_body_set(m);
    bind_collider(m);
    bind_results(m);
}

}  // namespace quorvindel::py
