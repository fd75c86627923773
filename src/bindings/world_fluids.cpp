#include "bindings/registration.hpp"

namespace quorvindel::py {

// PyLbmConfig, PyLbmGrid, PySphConfig, PySphSim: not built yet.
void register_world_fluids(nanobind::module_& world) { (void)world; }

}  // namespace quorvindel::py
