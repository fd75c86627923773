#include "bindings/registration.hpp"

namespace quorvindel::py {

// BuoyancyWorld: not built yet.
void register_buoyancy(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
