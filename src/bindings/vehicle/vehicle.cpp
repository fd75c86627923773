// The vehicle submodule: components, then the assembly classes, then the
// module functions, in their fixed order; the submodule is attached last so
// that a failed step leaves the parent without it.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "bindings/vehicle/vehicle_hooks.hpp"

namespace quorvindel::py {

void register_vehicle_module(nb::module_& m) {
    nb::module_ sub = new_submodule("vehicle");
    bind_tire_classes(sub);
    bind_tire_thermal(sub);
    bind_drivetrain_classes(sub);
    bind_steering_class(sub);
    bind_stability_classes(sub);
    bind_suspension_classes(sub);
    bind_wheel_class(sub);
    register_vehicle_assembly_classes(sub);
    bind_tire_functions(sub);
    bind_steering_functions(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
