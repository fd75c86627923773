#include "bindings/lbm_hooks.hpp"

namespace quorvindel::py {

// PyLbm3dSimulation: not built yet.
void register_lbm3d_simulation(nanobind::module_& sub) { (void)sub; }

// apply_moving_wall_3d, zou_he_velocity_inlet, zou_he_pressure_outlet: not built yet.
void register_lbm_boundary_functions(nanobind::module_& sub) { (void)sub; }

}  // namespace quorvindel::py
