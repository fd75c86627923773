// The whole vehicle: four tires, wheels and suspensions, a drivetrain, a
// steering system and stability control held by value with the chassis
// state, and the step that drives them.
#pragma once

#include <array>
#include <cstdint>

#include "common/vec3.hpp"
#include "core/vehicle/drivetrain.hpp"
#include "core/vehicle/stability.hpp"
#include "core/vehicle/steering.hpp"
#include "core/vehicle/suspension.hpp"
#include "core/vehicle/tire.hpp"
#include "core/vehicle/wheel.hpp"

namespace quorvindel::vehicle {

// Wheel order everywhere: FL, FR, RL, RR.
inline constexpr std::size_t kWheelCount = 4;

struct Vehicle {
    std::array<TireModel, kWheelCount> tires;
    Drivetrain drivetrain;
    Steering steering;
    std::array<WheelDynamics, kWheelCount> wheels;
    StabilityControl stability;
    std::array<Suspension, kWheelCount> suspensions;
    double mass = 0.0;        // kg
    Vec3 inertia{};           // diagonal [Ixx, Iyy, Izz], kg·m²
    double cog_height = 0.0;  // m
    Vec3 position{};          // m
    Vec3 velocity{};          // m/s
    Vec3 orientation{};       // Euler [roll, pitch, yaw], rad
    Vec3 angular_velocity{};  // rad/s; [1] is the yaw rate (y is up)
    std::array<Vec3, kWheelCount> wheel_positions{};
    std::uint32_t gear_display = 1;

    static Vehicle sedan();
    static Vehicle racing_car();

    // vx·cos(yaw) + vz·sin(yaw).
    double forward_speed() const;

    // One step of a planar point-mass chassis on four tires; see vehicle.cpp.
    void step(double dt, double throttle, double brake, double steer);
};

// f limited to the closed interval between 0 and `bound`: the largest share
// of a friction force that does not drive the sliding it opposes past zero
// within one step. A force pushing away from `bound` gives 0; a NaN bound
// leaves f unlimited; a NaN f stays NaN.
double friction_limited(double f, double bound);

}  // namespace quorvindel::vehicle
