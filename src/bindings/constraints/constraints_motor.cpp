// PID gains, the motor thermal model and the motor constraint.
#include "bindings/common/bindings.hpp"
#include "bindings/constraints/constraints_bind.hpp"
#include "core/constraints/motor.hpp"

namespace quorvindel::py::constraints_bind {

namespace cs = quorvindel::constraints;

void pid_gains(nb::module_& m) {
    using P = cs::PidGains;
    auto cls = add_class<P>(m, "PidGains", "PID controller for motor target tracking.");
    // The trailing zeros start integral and prev_error at 0, so the first compute has no
    // accumulated history.
    cls.def(
        "__init__", [](P* self, double kp, double ki, double kd) { new (self) P{kp, ki, kd, 0.0, 0.0}; }, nb::arg("kp"),
        nb::arg("ki"), nb::arg("kd"));
    cls.def("compute", &P::compute, nb::arg("error"), nb::arg("dt"),
            "One controller update; returns kp·error + ki·integral + kd·derivative.");
    cls.def("reset", &P::reset, "Reset the integral and the previous error to 0.");
    cls.def_rw("kp", &P::kp, "Proportional gain.");
    cls.def_rw("ki", &P::ki, "Integral gain.");
    cls.def_rw("kd", &P::kd, "Derivative gain.");
    // Both are writable, so a caller can preload or inspect controller state between compute
    // calls, or clear it with reset.
    cls.def_rw("integral", &P::integral, "Accumulated integral error.");
    cls.def_rw("prev_error", &P::prev_error, "Previous error (for derivative).");
}

void motor_thermal(nb::module_& m) {
    using T = cs::MotorThermal;
    auto cls = add_class<T>(m, "MotorThermal", "Motor thermal model to cap torque under sustained load.");
    // Default construction: every thermal parameter takes the core's default until set below.
    cls.def(nb::init<>());
    cls.def("update", &T::update, nb::arg("current"), nb::arg("dt"),
            "Advance the winding temperature by one step with the given current (A).");
    cls.def("torque_scale", &T::torque_scale, "Torque derating factor in [0, 1] at the present temperature.");
    cls.def_rw("temperature", &T::temperature, "Winding temperature (°C).");
    cls.def_rw("ambient", &T::ambient, "Ambient temperature (°C).");
    cls.def_rw("resistance", &T::resistance, "Thermal resistance to ambient (°C/W).");
    cls.def_rw("capacitance", &T::capacitance, "Thermal capacitance (J/°C).");
    cls.def_rw("motor_resistance", &T::motor_resistance, "Electrical winding resistance for heat generation (Ω).");
    cls.def_rw("derate_threshold", &T::derate_threshold, "Temperature above which torque is derated (°C).");
    cls.def_rw("max_temperature", &T::max_temperature, "Temperature at which the available torque reaches zero (°C).");
}

void motor_constraint(nb::module_& m) {
    using M = cs::MotorConstraint;
    auto cls = add_class<M>(m, "PyMotorConstraint", "A motor/actuator constraint driving a joint.");
    // Calling the class raises TypeError. A motor comes only from position_mode or velocity_mode.
    no_constructor(cls);
    // The factory owns the name `position_mode`; the flag reads as
    // `is_position_mode`.
    cls.def_static("position_mode", &M::position_mode, nb::arg("target_position"), nb::arg("max_torque"),
                   nb::arg("pid"), "Create a position-mode motor driven by a copy of `pid`.");
    cls.def_static("velocity_mode", &M::velocity_mode, nb::arg("target_velocity"), nb::arg("max_torque"), nb::arg("kp"),
                   "Create a velocity-mode motor with proportional gain `kp`.");
    cls.def("step", &M::step, nb::arg("current_value"), nb::arg("dt"),
            "One motor update; returns the applied torque (N·m).");
    // Both targets can be written on either mode. The plain lambdas read and write the fields
    // directly.
    cls.def_prop_rw(
        "target_velocity", [](const M& s) { return s.target_velocity; }, [](M& s, double v) { s.target_velocity = v; },
        nb::for_setter(nb::arg("v")),
        "Target velocity of a velocity-mode motor (rad/s or m/s, the unit of the measured value).");
    cls.def_prop_rw(
        "target_position", [](const M& s) { return s.target_position; }, [](M& s, double v) { s.target_position = v; },
        nb::for_setter(nb::arg("v")),
        "Target position of a position-mode motor (rad or m, the unit of the measured value).");
    // Read-only, so the torque limit set by the factory cannot be changed from Python.
    cls.def_prop_ro("max_torque", &M::max_torque, "Torque limit (N\u00b7m) before thermal derating.");
    // Nested records cross as copies in both directions.
    cls.def_prop_rw(
        "pid", [](const M& s) { return s.pid; }, [](M& s, const cs::PidGains& v) { s.pid = v; },
        nb::for_setter(nb::arg("v")), "The motor's PID controller; reading gives a copy, writing copies in.");
    cls.def_prop_ro("is_position_mode", &M::is_position_mode,
                    "True for a motor made by position_mode, False for velocity_mode.");
    // Read-only; only step writes it.
    cls.def_prop_ro("applied_torque", &M::applied_torque,
                    "Torque returned by the last step (N\u00b7m); 0 before the first.");
    // The same by-value rule as pid applies. motor.thermal.temperature = 80 is lost. Use t =
    // motor.thermal; t.temperature = 80; motor.thermal = t.
    cls.def_prop_rw(
        "thermal", [](const M& s) { return s.thermal; }, [](M& s, const cs::MotorThermal& v) { s.thermal = v; },
        nb::for_setter(nb::arg("v")), "The motor's thermal model; reading gives a copy, writing copies in.");
}

}  // namespace quorvindel::py::constraints_bind
