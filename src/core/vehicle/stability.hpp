// Driver assistance: traction control, anti-lock braking and yaw stability
// control, and the combined system the vehicle updates once per step.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace quorvindel::vehicle {

// Largest and smallest slip of a list, each folded from 0.0 with NaN entries
// skipped: first >= 0, second <= 0.
std::pair<double, double> slip_extremes(std::span<const double> slips);

struct TcsState {
    bool active = false;
    double slip_threshold = 0.2;
    double throttle_reduction = 0.0;

    // Returns the throttle scale 1 − reduction.
    double update(std::span<const double> slip_ratios);
    double update_from_max(double max_slip);
};

struct AbsState {
    bool active = false;
    double slip_threshold = -0.15;
    double brake_modulation = 1.0;
    std::uint8_t phase = 0;  // 0 pressure build, 1 hold, 2 release

    // Returns the new brake modulation.
    double update(std::span<const double> slip_ratios);
    double update_from_min(double min_slip);
};

struct EscState {
    bool active = false;
    double yaw_error_threshold = 0.1;  // rad/s
    double brake_torque = 0.0;         // N·m per wheel
    double yaw_error = 0.0;

    void update(double desired_yaw, double actual_yaw);
};

struct StabilityControl {
    TcsState tcs;
    AbsState abs;
    EscState esc;
    bool enabled = true;

    // (throttle scale, brake modulation); (1, 1) and no change when disabled.
    std::pair<double, double> update(std::span<const double> slip_ratios, double desired_yaw, double actual_yaw);
};

}  // namespace quorvindel::vehicle
