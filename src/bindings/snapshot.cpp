#include "bindings/registration.hpp"

namespace quorvindel::py {

// BodySnapshot, WorldSnapshot, SnapshotManager: not built yet.
void register_snapshot(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
