#include "bindings/registration.hpp"

namespace quorvindel::py {

// ContactCache: not built yet.
void register_contact_cache(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
