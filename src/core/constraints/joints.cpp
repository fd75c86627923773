/*
 * Builds axis limits, joints and continuous-collision results. Every joint factory goes through
 * make_joint, which enables the joint and sets an infinite break force, so is_breakable stays
 * false until a caller stores a finite one. CCD results are made either as a hit with a clamped
 * time of impact or as a miss with fixed defaults.
 */
#include "core/constraints/joints.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "core/constraints/checks.hpp"

namespace quorvindel::constraints {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

Joint make_joint(std::uint32_t id, std::uint32_t a, std::uint32_t b, const Vec3& anchor_a, const Vec3& anchor_b,
                 ConstraintJointKind kind) {
    return Joint{id, a, b, anchor_a, anchor_b, true, kInf, std::move(kind)};
}
}  // namespace

AxisLimits AxisLimits::limited(const Vec3& axis, double lower, double upper) {
    return AxisLimits{axis, lower, upper, true};
}

// Infinite bounds with enabled = false mark an axis that never limits.
AxisLimits AxisLimits::unlimited(const Vec3& axis) { return AxisLimits{axis, -kInf, kInf, false}; }

Joint Joint::fixed(std::uint32_t id, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor_a,
                   const Vec3& anchor_b) {
    return make_joint(id, body_a, body_b, anchor_a, anchor_b, FixedJointKind{});
}

Joint Joint::revolute(std::uint32_t id, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor,
                      const Vec3& axis) {
    // Both bodies get the same anchor, and the axis starts without limits.
    return make_joint(id, body_a, body_b, anchor, anchor, RevoluteJointKind{AxisLimits::unlimited(axis)});
}

Joint Joint::spring(std::uint32_t id, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor_a,
                    const Vec3& anchor_b, double stiffness, double damping, double rest_length) {
    return make_joint(id, body_a, body_b, anchor_a, anchor_b, SpringJointKind{stiffness, damping, rest_length});
}

// This is false for +inf, −inf and NaN.
bool Joint::is_breakable() const { return std::isfinite(break_force); }

CcdResult CcdResult::make_hit(std::uint32_t body_a, std::uint32_t body_b, double toi, const Vec3& normal,
                              const Vec3& witness_a, const Vec3& witness_b) {
    // For example, a toi of 1.3 is stored as 1 and −0.2 as 0.
    return CcdResult{true, clamp_keep_nan(toi, 0.0, 1.0), normal, witness_a, witness_b, body_a, body_b};
}

CcdResult CcdResult::make_miss(std::uint32_t body_a, std::uint32_t body_b) {
    // A miss reports the whole step as collision-free (toi 1), an upward normal and coincident
    // zero witnesses, so witness_distance returns 0.
    return CcdResult{false, 1.0, Vec3{0.0, 1.0, 0.0}, Vec3{}, Vec3{}, body_a, body_b};
}

double CcdResult::witness_distance() const {
    const double dx = witness_a[0] - witness_b[0];
    const double dy = witness_a[1] - witness_b[1];
    const double dz = witness_a[2] - witness_b[2];
    // This is the Euclidean distance between the two witness points.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace quorvindel::constraints
