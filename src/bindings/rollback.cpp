#include "bindings/registration.hpp"

namespace quorvindel::py {

// RollbackBuffer, ROLLBACK_LOCAL_PEER_ID: not built yet.
void register_rollback(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
