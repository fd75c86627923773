// The parts of the lbm submodule that the 3-D solver's binding file adds.
// register_lbm_module calls them at their places in the submodule's order.
#pragma once

#include <cstdint>

#include "bindings/common/bindings.hpp"
#include "bindings/common/interruptible.hpp"

namespace quorvindel::py {

// `steps` steps of a lattice simulation; long runs stay interruptible
// (Ctrl-C) between steps. A grid without cells only counts them.
template <class Sim>
void run_interruptible(Sim& sim, std::uint64_t steps) {
    if (sim.cell_count() == 0) return sim.run(steps);
    repeat_interruptible(steps, [&sim] { sim.step(); });
}

// PyLbm3dSimulation (after PyLbm3dConfig, before MrtRelaxation).
void register_lbm3d_simulation(nanobind::module_& sub);

// apply_moving_wall_3d, zou_he_velocity_inlet, zou_he_pressure_outlet (after
// the classes, before the submodule is attached).
void register_lbm_boundary_functions(nanobind::module_& sub);

}  // namespace quorvindel::py
