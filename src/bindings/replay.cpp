#include "bindings/registration.hpp"

namespace quorvindel::py {

// SimRecorder, ReplayRecord, SimReplayer: not built yet.
void register_replay(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
