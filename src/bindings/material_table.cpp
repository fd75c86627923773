#include "bindings/registration.hpp"

namespace quorvindel::py {

// MaterialTable: not built yet.
void register_material_table(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
