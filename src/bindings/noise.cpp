#include "bindings/registration.hpp"

namespace quorvindel::py {

// ValueNoise3D, FractalNoise: not built yet.
void register_noise(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
