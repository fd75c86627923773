#include "bindings/registration.hpp"

namespace quorvindel::py {

// SpringFollower, SpringFollower3, lerp, lerp3, exp_decay, exp_decay3, remap, smoothstep: not built yet.
void register_interpolator(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
