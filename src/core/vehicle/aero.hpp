// Aerodynamic forces on registered bodies: bluff-body drag and wing surfaces
// with lift and drag curves, relative to a global wind.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::vehicle {

// Rows are the body's local axes in world coordinates.
using Mat3 = std::array<Vec3, 3>;

// a.x·row0 + a.y·row1 + a.z·row2.
Vec3 local_to_world(const Mat3& rows, const Vec3& a);

// Piecewise-linear table of (x, y) pairs ascending in x, held flat outside
// the table; 0 for an empty table, NaN at a NaN abscissa.
double interpolate_lookup(const std::vector<std::pair<double, double>>& points, double x);

struct LinearLift {
    double cl0 = 0.0;
    double cl_slope = 0.0;  // per rad
};
struct StallLift {
    double stall_angle = 0.0;  // rad
    double cl_max = 0.0;
    double post_stall_slope = 0.0;
};
struct TableLift {
    std::vector<std::pair<double, double>> points;
};
using LiftCurve = std::variant<LinearLift, StallLift, TableLift>;

struct ConstantDrag {
    double cd_const = 0.0;
};
struct TableDrag {
    std::vector<std::pair<double, double>> points;
};
using DragCurve = std::variant<ConstantDrag, TableDrag>;

double lift_coefficient(const LiftCurve& curve, double alpha);
double drag_coefficient(const DragCurve& curve, double alpha);

struct WingSurface {
    LiftCurve lift_curve;
    DragCurve drag_curve;
    Vec3 center_local{};  // point of action, body coordinates
    Vec3 normal_local{};  // body coordinates, not normalised
    double chord = 0.0;
    double span = 0.0;
    double air_density = 0.0;

    // (force, lever arm from the body position), both in world axes.
    std::pair<Vec3, Vec3> compute(const Vec3& velocity, const Vec3& wind, const Mat3& rotation) const;
};

struct BluffDrag {
    double drag_coeff = 0.0;
    double cross_section = 0.0;  // m²
    double air_density = 0.0;    // kg/m³
};

struct AeroEntry {
    std::optional<BluffDrag> bluff_drag;
    std::vector<WingSurface> wings;
    Vec3 position{};
    Mat3 rotation{};
    Vec3 velocity{};
};

struct AeroForce {
    Vec3 force{};
    Vec3 torque{};  // about the body position
};

struct AeroSystem {
    std::vector<AeroEntry> entries;
    Vec3 wind{};

    std::vector<AeroForce> apply() const;
    // The forces of apply() as a compact JSON array of {"force", "torque"}
    // objects, one per entry.
    std::string apply_json() const;
};

}  // namespace quorvindel::vehicle
