#include "bindings/registration.hpp"

namespace quorvindel::py {

// FemBarElement, PyFemAssembly: not built yet.
void register_world_truss(nanobind::module_& world) { (void)world; }

}  // namespace quorvindel::py
