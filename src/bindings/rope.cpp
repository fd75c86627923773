#include "bindings/registration.hpp"

namespace quorvindel::py {

// Rope: not built yet.
void register_rope(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
