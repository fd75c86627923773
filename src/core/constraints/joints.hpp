// Constraint input records (axis limits, joints) and continuous-collision
// query results. They only carry data for a caller's own solver.
#pragma once

#include <cstdint>
#include <variant>

#include "core/constraints/pgs.hpp"

namespace quorvindel::constraints {

struct AxisLimits {
    Vec3 axis{};
    double lower = 0.0;
    // limited stores the bounds as given; unlimited uses −inf and +inf.
    double upper = 0.0;
    // This is true only from limited.
    bool enabled = false;

    static AxisLimits limited(const Vec3& axis, double lower, double upper);
    static AxisLimits unlimited(const Vec3& axis);
};

// A fixed joint carries no data beyond the shared Joint fields.
struct FixedJointKind {};
struct RevoluteJointKind {
    // The revolute factory always fills this with an unlimited axis.
    AxisLimits limits;
};
struct SpringJointKind {
    // Stiffness, damping and rest length are stored exactly as passed to Joint::spring.
    double stiffness = 0.0;
    double damping = 0.0;
    double rest_length = 0.0;
};
using ConstraintJointKind = std::variant<FixedJointKind, RevoluteJointKind, SpringJointKind>;

struct Joint {
    std::uint32_t id = 0;
    std::uint32_t body_a = 0;
    std::uint32_t body_b = 0;
    Vec3 anchor_a{};
    Vec3 anchor_b{};
    // Every factory sets this to true.
    bool enabled = true;
    double break_force = 0.0;  // +inf from every factory: unbreakable
    // The variant alternative selects the joint type and holds its type-specific parameters.
    ConstraintJointKind kind;

    static Joint fixed(std::uint32_t id, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor_a,
                       const Vec3& anchor_b);
    static Joint revolute(std::uint32_t id, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor,
                          const Vec3& axis);
    static Joint spring(std::uint32_t id, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor_a,
                        const Vec3& anchor_b, double stiffness, double damping, double rest_length);

    // This is true only when break_force is finite, which no factory produces.
    bool is_breakable() const;
};

struct CcdResult {
    bool hit = false;
    // This is the impact time as a fraction of the step: in [0, 1] for a hit (or NaN), and 1 for a
    // miss.
    double toi = 1.0;
    // A miss keeps this default of +y.
    Vec3 normal{0.0, 1.0, 0.0};
    // For a miss, both witness points are the origin.
    Vec3 witness_a{};
    Vec3 witness_b{};
    std::uint32_t body_a = 0;
    std::uint32_t body_b = 0;

    // toi is clamped to [0, 1]; a NaN toi stays NaN.
    static CcdResult make_hit(std::uint32_t body_a, std::uint32_t body_b, double toi, const Vec3& normal,
                              const Vec3& witness_a, const Vec3& witness_b);
    // The body ids are kept so that misses can still be matched to their pair.
    static CcdResult make_miss(std::uint32_t body_a, std::uint32_t body_b);

    double witness_distance() const;
};

}  // namespace quorvindel::constraints
