// Aerodynamic curves and buoyancy shapes that no Python call can build, and
// the friction limit of the vehicle step.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "check.hpp"
#include "core/vehicle/aero.hpp"
#include "core/vehicle/buoyancy.hpp"
#include "core/vehicle/vehicle.hpp"

using namespace quorvindel::vehicle;

using namespace qvtest;

// Shared NaN input for the NaN-handling checks.
static const double kNan = std::numeric_limits<double>::quiet_NaN();

static void lookup_tables() {
    // Piecewise linear: 0.5 lies halfway between (0, 1) and (1, 3), giving 2; 2.0 lies halfway
    // between (1, 3) and (3, -1), giving 1.
    const std::vector<std::pair<double, double>> t{{0.0, 1.0}, {1.0, 3.0}, {3.0, -1.0}};
    // An empty table reads 0, and a one-point table returns its value for any x.
    check(interpolate_lookup({}, 2.0) == 0.0, "empty table");
    check(interpolate_lookup({{5.0, 7.0}}, -100.0) == 7.0, "one point");
    check(interpolate_lookup(t, -1.0) == 1.0 && interpolate_lookup(t, 0.0) == 1.0, "clamped below");
    check(interpolate_lookup(t, 3.0) == -1.0 && interpolate_lookup(t, 9.0) == -1.0, "clamped above");
    check(interpolate_lookup(t, 0.5) == 2.0, "first segment");
    check(interpolate_lookup(t, 1.0) == 3.0, "on a breakpoint");
    check(interpolate_lookup(t, 2.0) == 1.0, "second segment");
    check(std::isnan(interpolate_lookup(t, kNan)), "NaN abscissa");
    // A table out of order still reads inside its bounds.
    const std::vector<std::pair<double, double>> bad{{0.0, 0.0}, {5.0, 1.0}, {2.0, 2.0}, {1.0, 3.0}, {9.0, 4.0}};
    // For an unsorted table, only a finite result is required, not a particular value.
    check(std::isfinite(interpolate_lookup(bad, 3.0)), "unsorted table");
}

static void lift_and_drag_curves() {
    // The expected value reads 2 × alpha + 0.2.
    const LiftCurve linear = LinearLift{0.2, 2.0};
    check(lift_coefficient(linear, 0.5) == 2.0 * 0.5 + 0.2, "linear lift");
    // Below stall, lift rises linearly to 1.5 at alpha 0.25, so 0.125 gives 0.75. Past stall it
    // continues from ±1.5 with slope -2: 0.5 gives 1.0 and -0.5 gives -1.0.
    const LiftCurve stall = StallLift{0.25, 1.5, -2.0};
    check(lift_coefficient(stall, 0.125) == 0.125 * (1.5 / 0.25), "below stall");
    check(lift_coefficient(stall, 0.5) == 1.5 + (0.5 - 0.25) * -2.0, "past stall");
    check(lift_coefficient(stall, -0.5) == -1.5 + (-0.5 + 0.25) * -2.0, "past stall, negative");
    const LiftCurve zero_stall = StallLift{0.0, 1.5, 0.0};
    // With a zero stall angle, +0.0 and -0.0 take opposite branches, giving 1.5 and -1.5.
    check(lift_coefficient(zero_stall, 0.0) == 1.5 && lift_coefficient(zero_stall, -0.0) == -1.5,
          "sign of zero picks the branch");
    const LiftCurve table = TableLift{{{-1.0, -1.0}, {1.0, 1.0}}};
    check(lift_coefficient(table, 0.25) == 0.25, "table lift");
    check(drag_coefficient(ConstantDrag{0.3}, 7.0) == 0.3, "constant drag");
    // 2.0 lies past the last breakpoint, so it reads the last value, 0.5.
    check(drag_coefficient(TableDrag{{{0.0, 0.1}, {1.0, 0.5}}}, 2.0) == 0.5, "table drag");
}

static void wing_with_table_curves() {
    // Air from +x on a wing facing up: alpha 0, so the tables are read at 0.
    WingSurface w{TableLift{{{-1.0, -0.5}, {1.0, 1.5}}},
                  TableDrag{{{-1.0, 0.2}, {1.0, 0.2}}},
                  {0.0, 0.0, 0.0},
                  {0.0, 1.0, 0.0},
                  1.0,
                  1.0,
                  2.0};
    const Mat3 identity{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    // Returns the force and the lever arm. Alpha 0 reads lift 0.5 (halfway between -0.5 and 1.5)
    // and drag 0.2, and q is 100.
    const auto [f, r] = w.compute({-10.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, identity);
    const double q = 10.0 * ((2.0 * 0.5) * 10.0);
    // Expected force: drag 20 along +x and lift 50 along +y.
    check(f[0] == (q * -0.2) * -1.0 && f[1] == 0.5 * q && f[2] == 0.0, "wing force from tables");
    check(r[0] == 0.0 && r[1] == 0.0 && r[2] == 0.0, "lever arm");
}

static void buoyancy_boxes() {
    // Gravity factor 10 and fluid density 2 enter the expected force directly.
    BuoyancyWorld world(10.0);
    FluidVolume fluid;
    fluid.min = {-5.0, -5.0, -5.0};
    fluid.max = {5.0, 5.0, 5.0};
    fluid.density = 2.0;
    fluid.surface_y = 0.0;
    world.add_fluid(fluid);
    BuoyancyBody box;
    box.shape = BoxShape{{1.0, 0.5, 2.0}};
    box.angular_velocity = {1.0, -2.0, 0.0};
    box.id = 9;
    box.position = {0.0, 0.25, 0.0};  // a quarter of its height below the surface
    auto out = world.apply({box});
    // Half extents 1, 0.5 and 2 give a full box volume of 8.
    const double volume = ((1.0 * 8.0) * 0.5) * 2.0;
    check(out.size() == 1 && out[0].first == 9, "box in contact");
    // Half height 0.5 at y 0.25 puts the bottom at -0.25, so a quarter of the box is below the
    // surface at 0.
    check(out[0].second.submerged_fraction == 0.25, "box fraction");
    // 8 × 0.25 × 2 × 10 = 40 upward.
    check(out[0].second.force[1] == ((volume * 0.25) * 2.0) * 10.0 - 0.0 * 0.5, "box buoyancy");
    // The expected torque is -0.1 times the angular velocity (1, -2).
    check(out[0].second.torque[0] == -0.1 && out[0].second.torque[1] == 0.2, "angular drag");
    box.position[1] = 0.5;  // bottom on the surface
    // Bottom exactly on the surface means nothing is submerged, so the body gets no entry.
    check(world.apply({box}).empty(), "box resting on the surface");
    box.position[1] = -0.5;
    check(world.apply({box})[0].second.submerged_fraction == 1.0, "box top at the surface");
    // A NaN extent drops the body from the output.
    box.shape = BoxShape{{1.0, kNan, 1.0}};
    check(world.apply({box}).empty(), "NaN extent skipped");
}

static void friction_limit() {
    // The force is capped at the bound's magnitude on the bound's side. A force of opposite sign
    // to the bound gives 0, a NaN bound leaves the force, and a NaN force stays NaN.
    check(friction_limited(5.0, 3.0) == 3.0 && friction_limited(2.0, 3.0) == 2.0, "limited from above");
    check(friction_limited(-5.0, -3.0) == -3.0 && friction_limited(-2.0, -3.0) == -2.0, "limited from below");
    check(friction_limited(-2.0, 3.0) == 0.0 && friction_limited(2.0, -3.0) == 0.0, "wrong direction");
    check(friction_limited(4.0, kNan) == 4.0, "NaN bound leaves the force");
    check(std::isnan(friction_limited(kNan, 1.0)), "NaN force stays");
}

static void vehicle_stays_at_rest() {
    Vehicle v = Vehicle::racing_car();
    // 100 steps of 0.01 s from rest, with fixed control inputs.
    for (int i = 0; i < 100; ++i) v.step(0.01, 0.0, 0.5, 1.0);
    check(v.velocity[0] == 0.0 && v.velocity[2] == 0.0 && v.position[0] == 0.0, "braked and steered at rest");
    // Anti-lock must not engage while the car is not moving.
    check(!v.stability.abs.active, "no anti-lock at rest");
}

int main() {
    lookup_tables();
    lift_and_drag_curves();
    wing_with_table_curves();
    buoyancy_boxes();
    friction_limit();
    vehicle_stays_at_rest();
    return report();
}
