/*
 * Turns steering input into wheel angles: a clamped front angle, a rear angle scaled from it, and
 * an Ackermann left/right split.
 */
#include "core/vehicle/steering.hpp"

#include <cmath>

namespace quorvindel::vehicle {

double limit_wheel_angle(double x, double m) {
    const double y = -m > x ? -m : x;
    return m < y ? m : y;
}

double Steering::front_angle() const { return limit_wheel_angle(input * rack_ratio, max_wheel_angle); }

double Steering::rear_angle() const { return front_angle() * rear_steer_ratio; }

std::pair<double, double> Steering::ackermann_front_angles() const {
    return ackermann_angles(front_angle(), wheelbase, track_width);
}

std::pair<double, double> ackermann_angles(double d, double wheelbase, double track_width) {
    if (std::fabs(d) < 1e-9) return {0.0, 0.0};
    const double r = wheelbase / std::fabs(d);
    const double h = track_width * 0.5;
    // NaN d keeps NaN in both outputs; otherwise only the sign of d is used.
    const double s = std::isnan(d) ? d : std::copysign(1.0, d);
    // For d = 0.1, L = 2.5 and T = 1.5, r = 25, so the inner wheel gets atan(2.5/24.25) ≈ 0.103
    // and the outer wheel ≈ 0.097.
    const double inner = std::atan(wheelbase / (r - h)) * s;
    const double outer = std::atan(wheelbase / (h + r)) * s;
    if (d > 0.0) return {inner, outer};
    return {outer, inner};
}

}  // namespace quorvindel::vehicle
