// The class binders of the constraints submodule, one per class, called by
// register_constraints_module in the submodule's order.
#pragma once

#include "bindings/common/bindings.hpp"

namespace quorvindel::py::constraints_bind {

void solver_type(nb::module_& m);
void island_sleep_state(nb::module_& m);
void axis_limits(nb::module_& m);
void constraint_solver(nb::module_& m);
void joint(nb::module_& m);
void contact_constraint(nb::module_& m);
void pid_gains(nb::module_& m);
void motor_thermal(nb::module_& m);
void motor_constraint(nb::module_& m);
void island(nb::module_& m);
void ccd_result(nb::module_& m);
void pbd_solver(nb::module_& m);
void control_system(nb::module_& m);
void friction_model(nb::module_& m);
void cached_impulse(nb::module_& m);
void warm_start(nb::module_& m);

}  // namespace quorvindel::py::constraints_bind
