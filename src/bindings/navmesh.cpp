#include "bindings/registration.hpp"

namespace quorvindel::py {

// NavMesh: not built yet.
void register_navmesh(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
