#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule viz: not built yet.
void register_viz_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
