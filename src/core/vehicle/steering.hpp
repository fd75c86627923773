// Steering: normalised input -> front wheel angle through a rack ratio and a
// wheel-angle limit, a rear angle for four-wheel steering, and the Ackermann
// split. A positive angle turns left.
#pragma once

#include <utility>

namespace quorvindel::vehicle {

struct Steering {
    double rack_ratio = 0.15;      // rad of wheel turn per unit of input
    double max_wheel_angle = 0.5;  // rad
    bool four_ws = false;
    double rear_steer_ratio = 0.0;  // negative = counter-steer
    double wheelbase = 0.0;         // m
    double track_width = 0.0;       // m
    double steering_damping = 5.0;
    double input = 0.0;  // normalised -1..1, stored unclamped

    Steering() = default;
    Steering(double wheelbase_, double track_width_) : wheelbase(wheelbase_), track_width(track_width_) {}

    double front_angle() const;
    double rear_angle() const;
    // (left wheel, right wheel) for the front angle.
    std::pair<double, double> ackermann_front_angles() const;
};

// input · rack_ratio limited to [−limit, limit] by two explicit comparisons,
// so a negative or NaN limit gives a defined value instead of undefined
// clamping (NaN limit: the unlimited angle; negative limit: the bounds swap
// roles and the result is the limit itself).
double limit_wheel_angle(double angle, double limit);

// Ackermann split of angle d (rad) for wheelbase L and track width T, with
// the turn radius taken as L / |d|. Returns (left wheel, right wheel): the
// inner wheel is the left one in a left turn. (0, 0) while |d| < 1e-9.
std::pair<double, double> ackermann_angles(double d, double wheelbase, double track_width);

}  // namespace quorvindel::vehicle
