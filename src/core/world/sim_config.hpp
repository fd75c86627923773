// World-wide settings of the primary rigid-body world. A plain value: worlds
// embed a copy, nothing is validated.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorvindel::world {

struct SimConfig {
    std::string friction_combine = "average";
    std::string restitution_combine = "average";
    std::array<double, 3> gravity{0.0, -9.81, 0.0};
    double linear_sleep_threshold = 0.01;
    double angular_sleep_threshold = 0.01;
    double time_before_sleep = 0.5;  // seconds below both thresholds before sleeping
    double aux_tolerance = 0.001;
    double baumgarte_factor = 0.2;
    std::uint32_t solver_iterations = 8;
    std::uint32_t aux_count = 10;
    bool ccd_enabled = true;
    bool sleep_enabled = true;

    static SimConfig with_gravity(double gx, double gy, double gz) {
        SimConfig c;
        c.gravity = {gx, gy, gz};
        return c;
    }

    // "SimConfig(gravity=(x, y, z), solver_iterations=n)", gravity to 3 decimals.
    std::string repr() const;
};

}  // namespace quorvindel::world
