#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule md: not built yet.
void register_md_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
