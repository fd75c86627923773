#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule vehicle: not built yet.
void register_vehicle_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
