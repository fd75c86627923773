#include "bindings/registration.hpp"

namespace quorvindel::py {

// PyMdBinding, PyLbmBinding, PyFemBinding, PySphBinding: not built yet.
void register_world_solver_bindings(nanobind::module_& world) { (void)world; }

}  // namespace quorvindel::py
