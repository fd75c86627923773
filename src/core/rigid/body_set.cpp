/*
 * Adds two operations over the stored bodies: an impulse that adds J/m to one body's velocity, and
 * a sphere query that collects the handles of bodies whose centres lie inside it.
 */
#include "core/rigid/body_set.hpp"

namespace quorvindel::rigid {

void RigidBodySet::apply_impulse(std::uint32_t handle, const Vec3& impulse) {
    RigidBody* b = get(handle);
    if (!b || b->is_static || b->is_kinematic) return;
    if (!(b->mass > 0.0)) return;
    const double inv = 1.0 / b->mass;
    for (int i = 0; i < 3; ++i) b->velocity[i] += impulse[i] * inv;
}

std::vector<std::uint32_t> RigidBodySet::bodies_in_radius(const Vec3& center, double radius) const {
    // Squared distances avoid the square root; a negative radius squares to the same r2, so radius
    // -2 acts like radius 2.
    const double r2 = radius * radius;
    std::vector<std::uint32_t> out;
    for (const RigidBody& b : items()) {
        const double dx = b.position[0] - center[0];
        const double dy = b.position[1] - center[1];
        const double dz = b.position[2] - center[2];
        if (dx * dx + dy * dy + dz * dz <= r2) out.push_back(b.handle);
    }
    return out;
}

}  // namespace quorvindel::rigid
