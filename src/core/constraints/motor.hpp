// Single-axis actuator: a PID controller, a lumped thermal model of the motor
// winding that derates torque when hot, and the motor that combines them.
#pragma once

namespace quorvindel::constraints {

struct PidGains {
    double kp = 0.0;
    double ki = 0.0;
    double kd = 0.0;
    double integral = 0.0;
    double prev_error = 0.0;

    // (kp·e + ki·∫e) + kd·de/dt; the derivative is 0 for dt ≤ 1e-15. No
    // output limit, no anti-windup.
    double compute(double error, double dt);
    void reset() {
        integral = 0.0;
        prev_error = 0.0;
    }
};

struct MotorThermal {
    double temperature = 25.0;
    double ambient = 25.0;
    double resistance = 0.5;
    double capacitance = 100.0;
    double motor_resistance = 0.1;
    double derate_threshold = 80.0;
    double max_temperature = 120.0;

    // Explicit Euler step of C·dT/dt = I²·R_motor − (T − T_ambient)/R_thermal.
    void update(double current, double dt);
    // 1 up to the threshold, falling linearly to 0 at max_temperature.
    double torque_scale() const;
};

class MotorConstraint {
public:
    // Both throw std::invalid_argument for a negative or NaN max_torque.
    static MotorConstraint position_mode(double target_position, double max_torque, const PidGains& pid);
    static MotorConstraint velocity_mode(double target_velocity, double max_torque, double kp);

    // One control update; returns the applied (clamped, derated) torque.
    double step(double current_value, double dt);

    double target_velocity = 0.0;
    double target_position = 0.0;
    PidGains pid;
    MotorThermal thermal;

    double max_torque() const { return max_torque_; }
    bool is_position_mode() const { return position_mode_; }
    double applied_torque() const { return applied_torque_; }

private:
    double max_torque_ = 0.0;
    bool position_mode_ = false;
    double applied_torque_ = 0.0;
};

}  // namespace quorvindel::constraints
