#include "bindings/registration.hpp"

namespace quorvindel::py {

// ProfilerSession: not built yet.
void register_profiler(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
