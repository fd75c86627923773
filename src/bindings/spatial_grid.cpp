#include "bindings/registration.hpp"

namespace quorvindel::py {

// SpatialGrid: not built yet.
void register_spatial_grid(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
