#include "bindings/registration.hpp"

namespace quorvindel::py {

// Scheduler: not built yet.
void register_scheduler(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
