// State of one wheel: spin, inertia, radius, slips, alignment and the
// contact-patch forces.
#pragma once

namespace quorvindel::vehicle {

// New spin rate after dt under a drive torque, a brake torque and the tire's
// longitudinal force acting at radius r:
//   omega + ((drive − brake − fx·r) / inertia) · dt.
// A positive brake torque is a friction torque: it opposes the spin the wheel
// would have without it and stops at zero speed, never reversing the wheel.
// Whenever the braked wheel keeps its direction the result is the formula
// above bit for bit. A wheel with no drive (a front wheel of the vehicle)
// passes drive_torque = -0.0 so that the sum reads −brake − fx·r exactly.
double spin_after(double omega, double drive_torque, double brake_torque, double fx, double radius, double inertia,
                  double dt);

struct WheelDynamics {
    double omega = 0.0;    // rad/s
    double inertia = 0.0;  // kg·m²
    double radius = 0.0;   // m, effective rolling radius
    double slip_ratio = 0.0;
    double slip_angle = 0.0;  // rad
    double camber = 0.0;      // rad, positive = lean toward the vehicle centre
    double toe = 0.0;         // rad
    double fx = 0.0;          // N, longitudinal
    double fy = 0.0;          // N, lateral
    double fz = 0.0;          // N, normal load
    bool grounded = false;

    WheelDynamics() = default;
    WheelDynamics(double inertia_, double radius_) : inertia(inertia_), radius(radius_) {}

    // Spin update (spin_after), then airborne damping max(1 − 0.1·dt, 0)
    // while not grounded.
    void step_omega(double drive_torque, double brake_torque, double dt);
    double peripheral_speed() const { return omega * radius; }
};

}  // namespace quorvindel::vehicle
