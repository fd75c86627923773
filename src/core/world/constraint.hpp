// Constraint record between two bodies of the primary world. The step
// projects enabled Distance and PointToPoint constraints at position level.
#pragma once

#include <array>
#include <cstdint>

namespace quorvindel::world {

// The explicit values fix each kind's number in its one-byte storage.
enum class ConstraintType : std::uint8_t { Distance = 0, PointToPoint = 1, Hinge = 2, Slider = 3 };

// The factories set only the handle, the bodies, the geometry and the kind. Every other field
// keeps its default: stiffness 0.5, enabled, and axis +y.
struct Constraint {
    std::array<double, 3> anchor_a{0.0, 0.0, 0.0};
    std::array<double, 3> anchor_b{0.0, 0.0, 0.0};
    // Only make_distance sets this; the other factories leave it at 0.
    double distance = 0.0;
    std::array<double, 3> axis{0.0, 1.0, 0.0};
    double stiffness = 0.5;
    std::uint32_t handle = 0;
    std::uint32_t body_a = 0;
    std::uint32_t body_b = 0;
    ConstraintType kind = ConstraintType::Distance;
    bool enabled = true;

    // The kind keeps its default, Distance.
    static Constraint make_distance(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b,
                                    const std::array<double, 3>& anchor_a, const std::array<double, 3>& anchor_b,
                                    double distance) {
        Constraint c;
        c.handle = handle;
        c.body_a = body_a;
        c.body_b = body_b;
        c.anchor_a = anchor_a;
        c.anchor_b = anchor_b;
        c.distance = distance;
        return c;
    }
    static Constraint make_point_to_point(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b,
                                          const std::array<double, 3>& pivot) {
        Constraint c;
        c.handle = handle;
        c.body_a = body_a;
        c.body_b = body_b;
        // A single pivot serves as both anchors.
        c.anchor_a = c.anchor_b = pivot;
        c.kind = ConstraintType::PointToPoint;
        return c;
    }
    static Constraint make_hinge(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b,
                                 const std::array<double, 3>& pivot, const std::array<double, 3>& axis) {
        // Built on make_point_to_point, so both anchors equal the pivot; only the axis and the
        // kind are replaced. No factory here produces a Slider.
        Constraint c = make_point_to_point(handle, body_a, body_b, pivot);
        c.axis = axis;
        c.kind = ConstraintType::Hinge;
        return c;
    }
};

}  // namespace quorvindel::world
