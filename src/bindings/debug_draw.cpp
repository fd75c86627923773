#include "bindings/registration.hpp"

namespace quorvindel::py {

// DrawList, DebugDrawSession: not built yet.
void register_debug_draw(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
