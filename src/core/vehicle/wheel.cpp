/*
 * Integrates wheel spin under drive, brake and tire torques, treating a positive brake as a
 * friction torque that can stop the wheel but not reverse it; step_omega passes the wheel's stored
 * fx to spin_after and damps the spin while airborne.
 */
#include "core/vehicle/wheel.hpp"

namespace quorvindel::vehicle {

double spin_after(double omega, double drive_torque, double brake_torque, double fx, double radius, double inertia,
                  double dt) {
    const double tire_torque = fx * radius;
    const double braked = omega + ((drive_torque - brake_torque - tire_torque) / inertia) * dt;
    if (!(brake_torque > 0.0)) return braked;
    // The brake's direction comes from the spin without it: a free result of 3 with a braked
    // result of −1 clamps to 0 rather than reversing.
    const double free = omega + ((drive_torque - tire_torque) / inertia) * dt;
    if (free > 0.0) return braked > 0.0 ? braked : 0.0;
    if (free < 0.0) {
        // Spinning backwards: the brake pushes towards zero from below.
        const double mirrored = omega + ((drive_torque + brake_torque - tire_torque) / inertia) * dt;
        return mirrored < 0.0 ? mirrored : 0.0;
    }
    if (free == 0.0) return 0.0;
    return braked;  // NaN state
}

void WheelDynamics::step_omega(double drive_torque, double brake_torque, double dt) {
    double w = spin_after(omega, drive_torque, brake_torque, fx, radius, inertia, dt);
    if (!grounded) {
        const double factor = dt * (-0.1) + 1.0;
        w = (factor > 0.0 ? factor : 0.0) * w;
    }
    omega = w;
}

}  // namespace quorvindel::vehicle
