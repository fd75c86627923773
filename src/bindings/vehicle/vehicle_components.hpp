// The component bindings of the vehicle submodule, one function per binding
// file, called by register_vehicle_module in the submodule's order.
#pragma once

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

// PacejkaCoeffs, FialaParams, TireModelKind, PyTireModel.
void bind_tire_classes(nanobind::module_& sub);
// pacejka_fy, pacejka_fx, compute_slip_angle, compute_slip_ratio.
void bind_tire_functions(nanobind::module_& sub);
// PyTireThermal.
void bind_tire_thermal(nanobind::module_& sub);
// EngineCurve, DiffType, PyDrivetrain.
void bind_drivetrain_classes(nanobind::module_& sub);
// PySteering.
void bind_steering_class(nanobind::module_& sub);
// ackermann_angles.
void bind_steering_functions(nanobind::module_& sub);
// TcsState, AbsState, EscState, PyStabilityControl.
void bind_stability_classes(nanobind::module_& sub);
// SuspensionKind, PySuspension.
void bind_suspension_classes(nanobind::module_& sub);
// PyWheelDynamics.
void bind_wheel_class(nanobind::module_& sub);

}  // namespace quorvindel::py
