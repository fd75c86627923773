#include "bindings/registration.hpp"

namespace quorvindel::py {

// PyAabb, PySphere, PyConvexHull: not built yet.
void register_world_geometry(nanobind::module_& world) { (void)world; }

}  // namespace quorvindel::py
