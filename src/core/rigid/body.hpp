// Value records of the rigid submodule: bodies, colliders and the ray and
// contact results. Records own their data; colliders and bodies are copied
// into their owners.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/quaternion.hpp"

namespace quorvindel::rigid {

enum class ShapeType : std::uint8_t { Sphere = 0, Box = 1, Capsule = 2, ConvexHull = 3, TriMesh = 4 };
const char* shape_name(ShapeType s);

struct Collider {
    ShapeType shape = ShapeType::Sphere;
    Vec3 half_extents{0.5, 0.5, 0.5};  // box [hx, hy, hz]; capsule [radius, half_height, 0]
    double radius = 0.5;
    double friction = 0.5;
    double restitution = 0.3;
    Vec3 offset{0.0, 0.0, 0.0};
    bool is_sensor = false;

    static Collider sphere(double radius, double friction, double restitution);
    static Collider box(double hx, double hy, double hz);
    static Collider capsule(double radius, double half_height);

    double volume() const;
    std::string repr() const;
};

struct RigidBody {
    std::uint32_t handle = 0;
    double mass = 1.0;
    Vec3 position{0.0, 0.0, 0.0};
    Vec3 velocity{0.0, 0.0, 0.0};
    Quat orientation{0.0, 0.0, 0.0, 1.0};
    Vec3 angular_velocity{0.0, 0.0, 0.0};
    bool is_static = false;
    bool is_kinematic = false;
    bool can_sleep = true;
    double friction = 0.5;
    double restitution = 0.3;
    double linear_damping = 0.0;
    double angular_damping = 0.0;
    std::optional<std::string> tag;
    std::vector<Collider> colliders;

    static RigidBody static_body(std::uint32_t handle, const Vec3& position);

    double speed() const;
    double kinetic_energy() const;
    std::string repr() const;
};

struct RayResult {
    std::uint32_t handle = 0;
    double distance = 0.0;
    Vec3 hit_point{};
    Vec3 normal{};

    std::string repr() const;
};

struct Contact {
    std::uint32_t body_a = 0;
    std::uint32_t body_b = 0;
    Vec3 contact_point{};
    Vec3 normal{};  // from B toward A
    double depth = 0.0;
    double impulse = 0.0;

    std::string repr() const;
};

}  // namespace quorvindel::rigid
