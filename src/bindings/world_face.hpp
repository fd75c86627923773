// Per-body queries shared by the two Python faces of the primary world
// (PhysicsWorld with tuples, world.PyPhysicsWorld with lists).
#pragma once

#include <optional>
#include <string>
#include <vector>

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
inline std::vector<double> flat_body_vectors(const world::PhysicsWorld& pw, world::Vec3 world::Body::*field) {
    std::vector<double> out;
    out.reserve(pw.body_count() * 3);
    for (const world::BodySlot& s : pw.slots())
        if (s.body) out.insert(out.end(), ((*s.body).*field).begin(), ((*s.body).*field).end());
    return out;
}

}  // namespace quorvindel::py
