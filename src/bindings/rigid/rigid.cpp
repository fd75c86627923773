#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/rigid/rigid_parts.hpp"

namespace quorvindel::py {

// The `rigid` submodule: its classes in their fixed order, then the module
// function, then the submodule itself is attached.
void register_rigid_module(nb::module_& m) {
    nb::module_ sub = new_submodule("rigid");
    register_rigid_bodies(sub);
    register_rigid_joints(sub);
    register_rigid_world(sub);
    register_rigid_sleep(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
