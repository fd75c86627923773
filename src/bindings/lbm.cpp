#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule lbm: not built yet.
void register_lbm_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
