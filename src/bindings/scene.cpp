#include "bindings/registration.hpp"

namespace quorvindel::py {

// SceneDescription, SceneBuilder: not built yet.
void register_scene(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
