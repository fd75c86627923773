#include "bindings/registration.hpp"

namespace quorvindel::py {

// SimulationTime, PhysicsStats, TelemetrySession: not built yet.
void register_telemetry(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
