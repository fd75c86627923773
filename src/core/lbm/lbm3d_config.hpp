// Configuration of the 3-D D3Q19 simulation: grid size, viscosity, constant
// body force and the uniform initial state.
#pragma once

#include <array>
#include <cstdint>

#include "core/lbm/relaxation.hpp"

namespace quorvindel::lbm {

struct Lbm3dConfig {
    std::uint64_t nx = 0;
    std::uint64_t ny = 0;
    std::uint64_t nz = 0;
    double viscosity = kMinViscosity;
    std::array<double, 3> body_force{0.0, 0.0, 0.0};
    double init_density = 1.0;
    std::array<double, 3> init_velocity{0.0, 0.0, 0.0};

    Lbm3dConfig(std::uint64_t x, std::uint64_t y, std::uint64_t z, double nu)
        : nx(x), ny(y), nz(z), viscosity(floored_viscosity(nu)) {}

    double omega() const { return bgk_omega(viscosity); }

    // 8 x 8 x 8 test box.
    static Lbm3dConfig small() { return Lbm3dConfig(8, 8, 8, 0.1); }
};

}  // namespace quorvindel::lbm
