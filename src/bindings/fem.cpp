#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule fem: not built yet.
void register_fem_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
