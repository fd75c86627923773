// Registration steps of the vehicle submodule that live in other binding
// files. register_vehicle_module calls them at their place in the order.
#pragma once

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

// PyVehicle, TelemetrySample, LapStats, PyTelemetry, TrackPoint, PyRacingLine,
// added to the vehicle submodule between PyWheelDynamics and the module
// functions.
void register_vehicle_assembly_classes(nanobind::module_& sub);

}  // namespace quorvindel::py
