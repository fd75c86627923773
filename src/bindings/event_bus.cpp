#include "bindings/registration.hpp"

namespace quorvindel::py {

// EventBus: not built yet.
void register_event_bus(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
