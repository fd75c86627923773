#include "bindings/registration.hpp"

namespace quorvindel::py {

// ForceFieldAabbRegion, ForceFieldSystem: not built yet.
void register_force_field(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
