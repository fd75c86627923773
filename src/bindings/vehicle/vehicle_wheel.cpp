// PyWheelDynamics.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "core/vehicle/wheel.hpp"

namespace quorvindel::py {

// Registers WheelDynamics under the Python name PyWheelDynamics on the given submodule. Every
// state field goes through def_rw, so a Python assignment writes straight into the C++ member and
// this binding checks nothing.
void bind_wheel_class(nb::module_& sub) {
    using W = quorvindel::vehicle::WheelDynamics;
    auto cls = add_class<W>(sub, "PyWheelDynamics", "State and forces at a single wheel.");
    // The two constructor arguments go to W's constructor positionally, inertia then radius. Both
    // are plain doubles, so a call with them swapped is accepted and shows up only as wrong
    // dynamics.
    cls.def(nb::init<double, double>(), nb::arg("inertia"), nb::arg("radius"))
        .def("step_omega", &W::step_omega, nb::arg("drive_torque"), nb::arg("brake_torque"), nb::arg("dt"),
             "Update wheel angular velocity given applied torque and time step.")
        .def("peripheral_speed", &W::peripheral_speed, "Peripheral speed of the tire.")
        .def_rw("omega", &W::omega, "Wheel angular velocity (rad/s).")
        .def_rw("inertia", &W::inertia, "Wheel moment of inertia (kg\u00b7m\u00b2).")
        .def_rw("radius", &W::radius, "Effective rolling radius (m).")
        .def_rw("slip_ratio", &W::slip_ratio, "Current slip ratio.")
        .def_rw("slip_angle", &W::slip_angle, "Current slip angle (rad).")
        .def_rw("camber", &W::camber, "Camber angle (rad, positive = lean toward vehicle center).")
        .def_rw("toe", &W::toe, "Toe angle (rad).")
        .def_rw("fx", &W::fx, "Longitudinal force at the contact patch (N).")
        .def_rw("fy", &W::fy, "Lateral force at the contact patch (N).")
        .def_rw("fz", &W::fz, "Normal load (N).")
        .def_rw("grounded", &W::grounded, "Whether the wheel is on the ground.");
}

}  // namespace quorvindel::py
