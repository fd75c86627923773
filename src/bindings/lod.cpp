#include "bindings/registration.hpp"

namespace quorvindel::py {

// LodSystem: not built yet.
void register_lod(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
