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
void field(nb::class_<C>& cls, const char* name, M C::* member, const char* setter_arg = nullptr) {
    cls.def_prop_rw(
        name, [member](const C& c) { return c.*member; },
        [member](C& c, Arg v) { c.*member = static_cast<const M&>(v); },
        nb::for_setter(nb::arg(setter_arg ? setter_arg : name)));
}

// The operations both faces bind alike. Face is a struct holding `world`.
template <class Face>
void bind_shared_world_ops(nb::class_<Face>& cls) {
    cls.def("step", [](Face& f, double dt) { f.world.step(dt); }, nb::arg("dt"));
    cls.def(
        "step_substeps", [](Face& f, double dt, U32 substeps) { f.world.step_substeps(dt, substeps); }, nb::arg("dt"),
        nb::arg("substeps"));
    cls.def("reset", [](Face& f) { f.world.reset(); });
    cls.def("time", [](const Face& f) { return f.world.time(); });
    cls.def("body_count", [](const Face& f) { return f.world.body_count(); });
    cls.def("sleeping_count", [](const Face& f) { return f.world.sleeping_count(); });
    cls.def("contact_count", [](const Face& f) { return f.world.contacts().size(); });
    cls.def("active_handles", [](const Face& f) { return f.world.active_handles(); });
    cls.def("get_tag", [](const Face& f, U32 handle) { return body_tag(f.world, handle); }, nb::arg("handle"));
    cls.def(
        "is_sleeping", [](const Face& f, U32 handle) { return body_is_sleeping(f.world, handle); }, nb::arg("handle"));
    cls.def("remove_body", [](Face& f, U32 handle) { return f.world.remove_body(handle); }, nb::arg("handle"));
    cls.def("wake_body", [](Face& f, U32 handle) { f.world.wake_body(handle); }, nb::arg("handle"));
    cls.def("sleep_body", [](Face& f, U32 handle) { f.world.sleep_body(handle); }, nb::arg("handle"));
}

}  // namespace quorvindel::py
