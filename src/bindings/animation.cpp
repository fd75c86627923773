#include "bindings/registration.hpp"

namespace quorvindel::py {

// Vec3Track, QuatTrack, AnimationPlayer: not built yet.
void register_animation(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
