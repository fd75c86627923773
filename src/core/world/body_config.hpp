// Description of a body before it enters a world: colliders, mass, pose,
// velocities, material coefficients, damping and flags.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quorvindel::world {

// One collider centred on the body's position.
struct ColliderShape {
    enum class Kind : unsigned char { Sphere, Box, Capsule };
    Kind kind = Kind::Sphere;
    double a = 0.0;  // Sphere/Capsule: radius; Box: hx
    double b = 0.0;  // Box: hy; Capsule: half height
    double c = 0.0;  // Box: hz

    static ColliderShape sphere(double radius) { return {Kind::Sphere, radius, 0.0, 0.0}; }
    static ColliderShape box(double hx, double hy, double hz) { return {Kind::Box, hx, hy, hz}; }
    static ColliderShape capsule(double radius, double half_height) {
        return {Kind::Capsule, radius, half_height, 0.0};
    }
};

struct RigidBodyConfig {
    std::vector<ColliderShape> shapes;
    std::optional<std::string> tag;
    double mass = 0.0;
    std::array<double, 3> position{0.0, 0.0, 0.0};
    std::array<double, 3> velocity{0.0, 0.0, 0.0};
    std::array<double, 4> orientation{0.0, 0.0, 0.0, 1.0};
    std::array<double, 3> angular_velocity{0.0, 0.0, 0.0};
    double friction = 0.5;
    double restitution = 0.3;
    double linear_damping = 0.0;
    double angular_damping = 0.0;
    bool is_static = false;
    bool can_sleep = true;

    static RigidBodyConfig dynamic(double mass, double x, double y, double z);
    static RigidBodyConfig static_body(double x, double y, double z);

    // Size-checked adders (std::invalid_argument for sizes <= 0; NaN passes).
    void add_sphere(double radius);
    void add_box(double hx, double hy, double hz);
    void add_capsule(double radius, double half_height);

    // "RigidBodyConfig(mass=1, position=[0.0, 10.0, 0.0], shapes=1, is_static=false)"
    std::string repr() const;
};

}  // namespace quorvindel::world
