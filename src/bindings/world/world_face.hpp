// Per-body queries shared by the two Python faces of the primary world
// (PhysicsWorld with tuples, world.PyPhysicsWorld with lists).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "core/world/physics_world.hpp"

namespace quorvindel::py {

// f(body) for a valid handle, None otherwise.
template <class F>
auto body_field(const world::PhysicsWorld& pw, world::Handle h, F f)
    -> std::optional<decltype(f(std::declval<const world::Body&>()))> {
    if (const world::Body* b = pw.body(h)) return f(*b);
    return std::nullopt;
}

inline std::optional<std::string> body_tag(const world::PhysicsWorld& pw, world::Handle h) {
    const world::Body* b = pw.body(h);
    return b ? b->tag : std::nullopt;
}

inline bool body_is_sleeping(const world::PhysicsWorld& pw, world::Handle h) {
    const world::Body* b = pw.body(h);
    return b && b->sleeping;
}

// A per-body vector of every body in slot order, flattened [x0, y0, z0, x1, ...].
inline std::vector<double> flat_body_vectors(const world::PhysicsWorld& pw, quorvindel::Vec3 world::Body::* field) {
    std::vector<double> out;
    out.reserve(pw.body_count() * 3);
    for (const world::BodySlot& s : pw.slots())
        if (s.body) out.insert(out.end(), ((*s.body).*field).begin(), ((*s.body).*field).end());
    return out;
}

// A read-write property over a plain field: the getter returns a copy, the
// setter converts through Arg (U32, Vec3, ...) and names its parameter
// `setter_arg` (the property's name unless given) in conversion errors.
template <class Arg, class C, class M>
void field(nb::class_<C>& cls, const char* name, M C::* member, const char* doc, const char* setter_arg = nullptr) {
    cls.def_prop_rw(
        name, [member](const C& c) { return c.*member; },
        [member](C& c, Arg v) { c.*member = static_cast<const M&>(v); },
        nb::for_setter(nb::arg(setter_arg ? setter_arg : name)), doc);
}

// The operations both faces bind alike. Face is a struct holding `world`.
template <class Face>
void bind_shared_world_ops(nb::class_<Face>& cls) {
    cls.def(
        "step", [](Face& f, double dt) { f.world.step(dt); }, nb::arg("dt"),
        "Advance the world by `dt` seconds: integrate gravity, forces and torques (semi-implicit Euler),\n"
        "resolve the contacts between the bodies' first spheres and update sleeping.\n"
        "\n"
        "Forces and torques applied since the last step act during this step only.");
    cls.def(
        "step_substeps", [](Face& f, double dt, U32 substeps) { f.world.step_substeps(dt, substeps); }, nb::arg("dt"),
        nb::arg("substeps"),
        "Run `substeps` steps of dt / substeps seconds each (0 counts as 1); Ctrl-C stops it (KeyboardInterrupt) "
        "between two steps.");
    cls.def(
        "reset", [](Face& f) { f.world.reset(); },
        "Remove every body, contact and constraint and set the time to 0; the settings, gravity included, stay.");
    cls.def("time", [](const Face& f) { return f.world.time(); }, "Simulated time (s): the sum of every step's dt.");
    cls.def("body_count", [](const Face& f) { return f.world.body_count(); }, "Number of bodies in the world.");
    cls.def(
        "sleeping_count", [](const Face& f) { return f.world.sleeping_count(); }, "Number of bodies that are asleep.");
    cls.def(
        "contact_count", [](const Face& f) { return f.world.contacts().size(); },
        "Number of contacts found in the last step.");
    cls.def(
        "active_handles", [](const Face& f) { return f.world.active_handles(); },
        "Handles of all bodies, in ascending order.");
    cls.def(
        "get_tag", [](const Face& f, U32 handle) { return body_tag(f.world, handle); }, nb::arg("handle"),
        "The body's tag; None when it has none or the handle is invalid.");
    cls.def(
        "is_sleeping", [](const Face& f, U32 handle) { return body_is_sleeping(f.world, handle); }, nb::arg("handle"),
        "Whether the body is asleep; False for an invalid handle.");
    cls.def(
        "remove_body", [](Face& f, U32 handle) { return f.world.remove_body(handle); }, nb::arg("handle"),
        "Remove the body; its handle is reused by a later add (last freed first). False for an invalid handle.");
    cls.def(
        "wake_body", [](Face& f, U32 handle) { f.world.wake_body(handle); }, nb::arg("handle"),
        "Wake the body and restart its sleep timer; does nothing for an invalid handle.");
    cls.def(
        "sleep_body", [](Face& f, U32 handle) { f.world.sleep_body(handle); }, nb::arg("handle"),
        "Put the body to sleep and zero its velocity and angular velocity; does nothing for an invalid handle.");
}

}  // namespace quorvindel::py
