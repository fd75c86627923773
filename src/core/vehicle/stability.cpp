/*
 * Computes traction control, anti-lock braking and yaw control outputs. slip_extremes() makes one
 * pass over the slips. Its maximum drives traction control and its minimum drives ABS, while ESC
 * compares desired and actual yaw. StabilityControl::update() runs all three from one pass, and
 * each state keeps its result in its fields.
 */
#include "core/vehicle/stability.hpp"

#include <cmath>

namespace quorvindel::vehicle {

std::pair<double, double> slip_extremes(std::span<const double> slips) {
    double hi = 0.0, lo = 0.0;
    for (double s : slips) {
        if (s > hi) hi = s;
        if (s < lo) lo = s;
    }
    return {hi, lo};
}

double TcsState::update_from_max(double max_slip) {
    const double t = slip_threshold;
    double reduction = 0.0;
    active = false;
    if (max_slip > t) {
        // Excess slip relative to the threshold, capped at 1. With threshold 0.2, a slip of 0.3
        // gives 0.5 and a throttle scale of 0.5. A slip of 0.45 gives 1.25, capped to a scale of
        // 0.
        const double r = (max_slip - t) / t;
        reduction = r < 1.0 ? r : 1.0;
        active = true;
    }
    throttle_reduction = reduction;
    return 1.0 - reduction;
}

double TcsState::update(std::span<const double> slip_ratios) {
    return update_from_max(slip_extremes(slip_ratios).first);
}

double AbsState::update_from_min(double min_slip) {
    if (min_slip < slip_threshold) {
        // While the minimum slip stays below the threshold, phase cycles 1, 2, 0, 1 and so on.
        // Modulation is 0.5 only on phase 2, so brakes pulse 1, 0.5, 1.
        phase = static_cast<std::uint8_t>(static_cast<std::uint8_t>(phase + 1) % 3);
        active = true;
        brake_modulation = phase == 2 ? 0.5 : 1.0;
    } else {
        phase = 0;
        active = false;
        brake_modulation = 1.0;
    }
    return brake_modulation;
}

double AbsState::update(std::span<const double> slip_ratios) {
    return update_from_min(slip_extremes(slip_ratios).second);
}

void EscState::update(double desired_yaw, double actual_yaw) {
    yaw_error = desired_yaw - actual_yaw;
    const double magnitude = std::fabs(yaw_error);
    if (magnitude > yaw_error_threshold) {
        active = true;
        // A yaw error of 0.3 rad/s gives 150 N·m.
        brake_torque = magnitude * 500.0;
    } else {
        active = false;
        brake_torque = 0.0;
    }
}

std::pair<double, double> StabilityControl::update(std::span<const double> slip_ratios, double desired_yaw,
                                                   double actual_yaw) {
    // When disabled, all three states keep their previous values.
    if (!enabled) return {1.0, 1.0};
    const auto [hi, lo] = slip_extremes(slip_ratios);
    tcs.update_from_max(hi);
    abs.update_from_min(lo);
    esc.update(desired_yaw, actual_yaw);
    return {1.0 - tcs.throttle_reduction, abs.brake_modulation};
}

}  // namespace quorvindel::vehicle
