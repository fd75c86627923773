// The assembly bindings of the vehicle submodule beyond PyVehicle, one
// function per binding file, called by register_vehicle_assembly_classes.
#pragma once

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

// TelemetrySample, LapStats, PyTelemetry.
void bind_vehicle_telemetry(nanobind::module_& sub);
// TrackPoint, PyRacingLine.
void bind_racing_line(nanobind::module_& sub);

}  // namespace quorvindel::py
