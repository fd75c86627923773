#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule materials: not built yet.
void register_materials_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
