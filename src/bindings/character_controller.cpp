#include "bindings/registration.hpp"

namespace quorvindel::py {

// CharacterController: not built yet.
void register_character_controller(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
