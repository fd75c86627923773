#include "bindings/registration.hpp"

namespace quorvindel::py {

// AeroCoefficients, WingParams, AeroSystem: not built yet.
void register_aero(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
