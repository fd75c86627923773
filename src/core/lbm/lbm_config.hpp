// Configuration of the 2-D D2Q9 simulation: grid size, viscosity, constant
// body force and the uniform initial state.
#pragma once

#include <array>
#include <cstdint>

#include "core/lbm/relaxation.hpp"

namespace quorvindel::lbm {

struct LbmConfig {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    double viscosity = kMinViscosity;
    std::array<double, 2> body_force{0.0, 0.0};
    double init_density = 1.0;
    std::array<double, 2> init_velocity{0.0, 0.0};

    LbmConfig(std::uint64_t w, std::uint64_t h, double nu) : width(w), height(h), viscosity(floored_viscosity(nu)) {}

    double omega() const { return bgk_omega(viscosity); }

    // 128 x 32 channel driven by a small body force along x.
    static LbmConfig channel_flow() {
        LbmConfig c(128, 32, 0.01);
        c.body_force = {0.0001, 0.0};
        return c;
    }

    // 64 x 64 cavity; the lid itself is set on the simulation.
    static LbmConfig lid_driven_cavity() { return LbmConfig(64, 64, 0.01); }
};

}  // namespace quorvindel::lbm
