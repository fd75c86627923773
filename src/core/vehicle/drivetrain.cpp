/*
 * Models an engine and gearbox. EngineCurve interpolates torque against engine speed. Drivetrain
 * multiplies throttle, the torque at the stored engine_rpm, the gear and final-drive ratios and
 * the clutch. update_rpm() sets engine_rpm from wheel spin, so call it before wheel_torque() for
 * the torque to match the current wheel speed.
 */
#include "core/vehicle/drivetrain.hpp"

#include <algorithm>

#include "common/numeric.hpp"

namespace quorvindel::vehicle {

EngineCurve EngineCurve::flat(double peak_torque, double redline) {
    EngineCurve c;
    // For peak 300 and redline 7000, the breakpoints are rpm {0, 2100, 4900, 7000} with torque
    // {180, 300, 300, 240}.
    c.rpm = {0.0, redline * 0.3, redline * 0.7, redline};
    c.torque = {0.6 * peak_torque, 1.0 * peak_torque, 1.0 * peak_torque, 0.8 * peak_torque};
    c.redline = redline;
    c.idle = 800.0;
    return c;
}

double EngineCurve::torque_at(double x) const {
    const std::size_t n = std::min(rpm.size(), torque.size());
    if (n == 0) return 0.0;
    if (x <= rpm[0]) return torque[0];
    if (x >= rpm[n - 1]) return torque[n - 1];
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Uses the first segment whose upper breakpoint reaches x. With the flat curve above, x =
        // 1050 gives (300 − 180)·0.5 + 180 = 240.
        if (x <= rpm[i + 1]) return (torque[i + 1] - torque[i]) * ((x - rpm[i]) / (rpm[i + 1] - rpm[i])) + torque[i];
    }
    // NaN speed or breakpoints out of order.
    return torque[n - 1];
}

Drivetrain Drivetrain::six_speed(double peak_torque) {
    Drivetrain d;
    d.engine_curve = EngineCurve::flat(peak_torque, 7000.0);
    d.gear_ratios = {3.31, 2.13, 1.55, 1.21, 0.97, 0.79};
    d.final_drive = 3.73;
    // Index 1 selects the second ratio, 2.13.
    d.current_gear = 1;
    d.diff_type = DiffType::Open;
    d.clutch = 1.0;
    d.engine_rpm = 1000.0;
    d.engine_inertia = 0.2;
    return d;
}

double Drivetrain::current_ratio() const { return current_gear < gear_ratios.size() ? gear_ratios[current_gear] : 1.0; }

double Drivetrain::wheel_torque(double throttle) const {
    return throttle * engine_curve.torque_at(engine_rpm) * current_ratio() * final_drive * clutch;
}

double engine_rpm_from_wheel(double omega, double overall_ratio, const EngineCurve& curve) {
    // rad/s at the wheel -> rev/min at the engine.
    const double raw = ((omega * overall_ratio) * 60.0) / 6.283185307179586;
    return num::min_ignore_nan(num::max_ignore_nan(raw, curve.idle), curve.redline);
}

void Drivetrain::update_rpm(double wheel_angular_velocity) {
    engine_rpm = engine_rpm_from_wheel(wheel_angular_velocity, current_ratio() * final_drive, engine_curve);
}

void Drivetrain::upshift() {
    // The emptiness check comes first because size() − 1 would wrap to the largest value for an
    // empty list.
    if (!gear_ratios.empty() && current_gear < gear_ratios.size() - 1) ++current_gear;
}

void Drivetrain::downshift() {
    if (current_gear > 0) --current_gear;
}

}  // namespace quorvindel::vehicle
