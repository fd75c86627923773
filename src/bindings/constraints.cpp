#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule constraints: not built yet.
void register_constraints_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
