#include "bindings/registration.hpp"

namespace quorvindel::py {

// IkChain: not built yet.
void register_ik(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
