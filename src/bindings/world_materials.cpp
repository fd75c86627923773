#include "bindings/registration.hpp"

namespace quorvindel::py {

// MaterialClass, PyMaterial: not built yet.
void register_world_materials(nanobind::module_& world) { (void)world; }

// MaterialProperties: not built yet.
void register_world_material_properties(nanobind::module_& world) { (void)world; }

// py_query_material, py_p_wave_speed, py_s_wave_speed: not built yet.
void register_world_material_functions(nanobind::module_& world) { (void)world; }

}  // namespace quorvindel::py
