#include "bindings/registration.hpp"

namespace quorvindel::py {

// TriggerWorld: not built yet.
void register_trigger(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
