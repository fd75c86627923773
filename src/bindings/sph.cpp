#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule sph: not built yet.
void register_sph_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
