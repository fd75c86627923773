#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule geometry: not built yet.
void register_geometry_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
