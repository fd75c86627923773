// State of a kinematic capsule character with a collision-free gravity step.
#pragma once

#include "core/rigid/body.hpp"

namespace quorvindel::rigid {

struct CharacterController {
    Vec3 position{};
    Vec3 velocity{0.0, 0.0, 0.0};
    double radius = 0.0;
    double half_height = 0.0;
    double max_slope_deg = 45.0;
    double step_offset = 0.3;
    bool grounded = false;

    CharacterController(const Vec3& position, double radius, double half_height)
        : position(position), radius(radius), half_height(half_height) {}

    // Semi-implicit Euler: vy += gy·dt, then p += v·dt with the new velocity.
    void apply_gravity(double gy, double dt) {
        velocity[1] += gy * dt;
        for (int i = 0; i < 3; ++i) position[i] += velocity[i] * dt;
    }
};

}  // namespace quorvindel::rigid
