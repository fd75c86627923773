/*
 * Implements the PID law, the winding's thermal model and the motor step that chains them. Each
 * step goes from error through the PID and a clamp to ±max_torque, then is scaled by the current
 * thermal derate; the resulting torque sets a current that heats the winding. Because heating is
 * applied after the derate is read, temperature lags torque by one step.
 */
#include "core/constraints/motor.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/number_format.hpp"
#include "core/constraints/checks.hpp"

namespace quorvindel::constraints {

double PidGains::compute(double error, double dt) {
    integral = integral + error * dt;
    // prev_error starts at 0, so the first call's derivative is error/dt.
    const double derivative = dt > 1e-15 ? (error - prev_error) / dt : 0.0;
    prev_error = error;
    return (kp * error + ki * integral) + kd * derivative;
}

void MotorThermal::update(double current, double dt) {
    const double heating = current * current * motor_resistance;
    const double cooling = (temperature - ambient) / resistance;
    // Example: at 25 °C with 10 A through 0.1 Ω, heating is 10 and cooling is 0. With dt = 1 and
    // capacitance 100, the temperature rises by 0.1.
    temperature = temperature + dt * (heating - cooling) / capacitance;
}

double MotorThermal::torque_scale() const {
    const double t = temperature;
    const double d = derate_threshold;
    const double m = max_temperature;
    if (t <= d) return 1.0;
    // A span near zero, or inverted bounds, derates fully as soon as the threshold is passed, so
    // nothing is divided by a tiny span.
    if (m - d < 1e-9) return 0.0;
    // Example: t = 100, d = 80, m = 120 gives a scale of 0.5.
    const double s = 1.0 - (t - d) / (m - d);
    // NaN (a NaN temperature or bound) derates fully.
    return (s > 0.0) ? s : 0.0;
}

namespace {
void check_max_torque(double max_torque) {
    // The negated test rejects NaN as well as negative values.
    if (!(max_torque >= 0.0))
        throw std::invalid_argument("max_torque must be zero or positive, got " + fmt::plain(max_torque));
}
}  // namespace

MotorConstraint MotorConstraint::position_mode(double target_position, double max_torque, const PidGains& pid) {
    check_max_torque(max_torque);
    MotorConstraint m;
    m.target_position = target_position;
    m.pid = pid;
    m.max_torque_ = max_torque;
    m.position_mode_ = true;
    return m;
}

MotorConstraint MotorConstraint::velocity_mode(double target_velocity, double max_torque, double kp) {
    check_max_torque(max_torque);
    MotorConstraint m;
    m.target_velocity = target_velocity;
    // Velocity mode is a pure proportional controller with fresh integral and error history.
    m.pid = PidGains{kp, 0.0, 0.0, 0.0, 0.0};
    m.max_torque_ = max_torque;
    m.position_mode_ = false;
    return m;
}

double MotorConstraint::step(double current_value, double dt) {
    const double target = position_mode_ ? target_position : target_velocity;
    const double raw = pid.compute(target - current_value, dt);
    // Heat of this step derates from the next step on.
    const double scale = thermal.torque_scale();
    const double command = clamp_keep_nan(raw, -max_torque_, max_torque_);
    const double applied = scale * command;
    // The floor keeps the division defined when max_torque is 0; the applied torque is then 0, so
    // the current is 0.
    const double rated = max_torque_ > 1e-9 ? max_torque_ : 1e-9;
    // 10 A at full rated torque, proportional below it.
    const double current = std::fabs(applied / rated) * 10.0;
    thermal.update(current, dt);
    applied_torque_ = applied;
    return applied;
}

}  // namespace quorvindel::constraints
