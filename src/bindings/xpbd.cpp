#include "bindings/registration.hpp"

namespace quorvindel::py {

// XpbdSolver: not built yet.
void register_xpbd(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
