#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule analytics: not built yet.
void register_analytics_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
