// Per-cell boundary label of the lattice Boltzmann grids, stored as one byte
// per cell. Only NoSlipWall changes what a solver does; the other labels are
// kept and read back but behave like fluid.
#pragma once

#include <cstdint>

namespace quorvindel::lbm {

enum class LbmBoundary : std::uint8_t {
    Fluid = 0,
    NoSlipWall = 1,
    Periodic = 2,
    Inlet = 3,
    Outlet = 4,
};

}  // namespace quorvindel::lbm
