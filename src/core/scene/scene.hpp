// Scene descriptions: a versioned, plain record of a rigid-body scene (global
// settings, bodies with shapes and materials, constraints between bodies named
// by id) with its JSON form, and the builder that assembles one. Nothing here
// validates values: ids may repeat, quaternions are stored as given and any
// number (non-finite ones included) is kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/quaternion.hpp"

namespace quorvindel::scene {

struct SceneMaterial {
    double density = 1000.0;
    double restitution = 0.3;
    double friction = 0.5;
    std::optional<double> dynamic_friction;
    double linear_damping = 0.0;
    double angular_damping = 0.0;
};

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule, Cylinder, Plane };

// One of five shapes; only the fields of `kind` are meaningful.
struct SceneShape {
    ShapeKind kind = ShapeKind::Sphere;
    double radius = 0.0;       // sphere, capsule, cylinder
    double half_height = 0.0;  // capsule, cylinder
    Vec3 vector{};             // box: half extents; plane: normal

    static SceneShape sphere(double radius) { return {ShapeKind::Sphere, radius, 0.0, {}}; }
    static SceneShape plane(const Vec3& normal) { return {ShapeKind::Plane, 0.0, 0.0, normal}; }
};

enum class JointKind : std::uint8_t { Fixed, Hinge, Ball, Slider, Distance };

// Joint type and parameters; only the fields of `kind` are meaningful.
struct SceneConstraintKind {
    JointKind kind = JointKind::Fixed;
    Vec3 axis{};                                      // hinge, slider
    std::optional<std::pair<double, double>> limits;  // hinge, slider
    std::optional<double> limit_angle;                // ball
    double target = 0.0;                              // distance
    std::optional<double> stiffness;                  // distance
};

struct SceneBody {
    std::string id;
    SceneShape shape;
    Vec3 position{};
    Quat rotation{0.0, 0.0, 0.0, 1.0};
    Vec3 velocity{};
    Vec3 angular_velocity{};
    bool is_static = false;
    SceneMaterial material;
    std::vector<std::string> tags;
};

struct SceneConstraint {
    std::string id;
    SceneConstraintKind kind;
    std::string body_a;
    std::string body_b;
    Vec3 anchor_a{};
    Vec3 anchor_b{};
    std::optional<double> break_force;
};

struct SceneDescription {
    std::uint32_t version = 1;
    std::string name;
    Vec3 gravity{0.0, -9.81, 0.0};
    double dt = 1.0 / 60.0;
    std::uint32_t substeps = 4;
    std::vector<SceneBody> bodies;
    std::vector<SceneConstraint> constraints;

    // Indented JSON (non-finite numbers as null); never fails.
    std::string to_json() const;
    // Throws json::ReadError (ValueError) with the reader's message.
    static SceneDescription from_json(std::string_view text);

    // "SceneDescription { name="demo", bodies=2 (static=1, dynamic=1), constraints=0, dt=0.0167s }"
    std::string summary() const;
    std::vector<std::string> body_ids() const;
    std::uint64_t static_body_count() const;
    std::uint64_t dynamic_body_count() const;
};

// Holds one description under construction.
class SceneBuilder {
public:
    explicit SceneBuilder(std::string name);

    void set_gravity(const Vec3& g) { desc_.gravity = g; }
    void set_dt(double dt) { desc_.dt = dt; }
    // A sphere at rest, unrotated, untagged; static spheres get the ground
    // material (density 0, restitution 0, friction 0.8).
    void add_sphere(std::string id, const Vec3& position, bool is_static, double radius);
    // A static plane through the origin facing +y, tagged "ground".
    void add_ground_plane(std::string id);

    const SceneDescription& description() const { return desc_; }
    SceneDescription take() { return std::move(desc_); }

private:
    SceneDescription desc_;
};

}  // namespace quorvindel::scene
