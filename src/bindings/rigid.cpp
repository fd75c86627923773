#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule rigid: not built yet.
void register_rigid_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
