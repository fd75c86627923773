#include "bindings/registration.hpp"

namespace quorvindel::py {

// QueryWorld: not built yet.
void register_query_world(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
