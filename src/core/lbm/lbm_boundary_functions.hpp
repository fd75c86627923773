// Inflow, outflow and moving-wall conditions imposed on a simulation from
// outside, between steps. Each rewrites populations only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/lbm/lbm3d_simulation.hpp"
#include "core/lbm/lbm_simulation.hpp"

namespace quorvindel::lbm {

// Zou-He velocity inlet on column x = 0, rows 1 .. height - 2.
void zou_he_velocity_inlet(LbmSimulation& sim, double ux_in);

// Zero-gradient outlet: column x = width - 1 copies column width - 2 on rows
// 1 .. height - 2.
void zou_he_pressure_outlet(LbmSimulation& sim);

// Every cell of layer z = z_layer to the equilibrium of the wall velocity at
// its own density (at least 0.01). A velocity of fewer than three components
// is a wall at rest.
void apply_moving_wall_3d(Lbm3dSimulation& sim, std::uint64_t z_layer, const std::vector<double>& vel);

}  // namespace quorvindel::lbm
