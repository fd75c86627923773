// Engine torque curve, differential type and the drivetrain that joins them
// with a gear box, final drive and clutch.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvindel::vehicle {

struct EngineCurve {
    std::vector<double> rpm;     // breakpoints, rev/min, meant ascending
    std::vector<double> torque;  // N·m at each breakpoint
    double redline = 0.0;        // rev/min
    double idle = 0.0;           // rev/min

    // rpm [0, 0.3, 0.7, 1]·redline with torque [0.6, 1, 1, 0.8]·peak, idle 800.
    static EngineCurve flat(double peak_torque, double redline);

    // Piecewise-linear interpolation, held flat outside the breakpoints. Only
    // breakpoints that have a torque value take part, so a short torque list
    // never reads past its end.
    double torque_at(double x) const;
};

enum class DiffType : std::uint8_t { Open = 0, Lsd = 1, Locked = 2 };

struct Drivetrain {
    EngineCurve engine_curve;
    std::vector<double> gear_ratios;  // first gear first
    double final_drive = 1.0;
    std::uint64_t current_gear = 0;  // index into gear_ratios
    DiffType diff_type = DiffType::Open;
    double clutch = 1.0;  // 0 = open, 1 = engaged
    double engine_rpm = 0.0;
    double engine_inertia = 0.0;  // kg·m²

    static Drivetrain six_speed(double peak_torque);

    // The engaged ratio; a gear index past the list is a direct drive (1.0).
    double current_ratio() const;
    // throttle · torque(engine_rpm) · ratio · final_drive · clutch, at the
    // driven axle as a whole.
    double wheel_torque(double throttle) const;
    // Engine speed from the driven wheels' spin (rad/s), held between idle
    // and redline (NaN operands ignored; redline wins when idle > redline).
    void update_rpm(double wheel_angular_velocity);
    // One gear up or down; never wraps, never changes the engine speed.
    void upshift();
    void downshift();
};

// rev/min of the engine for a wheel spin omega (rad/s) through the overall
// ratio, clamped to [idle, redline] with NaN operands ignored.
double engine_rpm_from_wheel(double omega, double overall_ratio, const EngineCurve& curve);

}  // namespace quorvindel::vehicle
