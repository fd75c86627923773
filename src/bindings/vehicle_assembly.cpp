#include "bindings/vehicle_hooks.hpp"

namespace quorvindel::py {

// Vehicle assembly, telemetry and racing line: not built yet.
void register_vehicle_assembly_classes(nanobind::module_& sub) { (void)sub; }

}  // namespace quorvindel::py
