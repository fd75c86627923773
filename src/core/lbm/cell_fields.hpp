// Fields over every cell of a lattice grid (cells in index order), built from
// the grid's own per-cell density or velocity, so that grids with different
// population layouts lay out their fields the same way.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <vector>

namespace quorvindel::lbm::fields {

// density_of(c) for every cell c.
template <class DensityOf>
std::vector<double> density(std::size_t cells, DensityOf density_of) {
    std::vector<double> out(cells);
    for (std::size_t c = 0; c < cells; ++c) out[c] = density_of(c);
    return out;
}

// The components of velocity_of(c), cell after cell: [ux0, uy0, ux1, ...].
template <class VelocityOf>
std::vector<double> velocity(std::size_t cells, VelocityOf velocity_of) {
    constexpr std::size_t d = std::tuple_size_v<decltype(velocity_of(std::size_t{}))>;
    std::vector<double> out(d * cells);
    for (std::size_t c = 0; c < cells; ++c) {
        const auto u = velocity_of(c);
        for (std::size_t k = 0; k < d; ++k) out[d * c + k] = u[k];
    }
    return out;
}

// |u| = sqrt(ux ux + uy uy) of velocity_of(c) for every cell c.
template <class VelocityOf>
std::vector<double> speed(std::size_t cells, VelocityOf velocity_of) {
    std::vector<double> out(cells);
    for (std::size_t c = 0; c < cells; ++c) {
        const std::array<double, 2> u = velocity_of(c);
        out[c] = std::sqrt(u[0] * u[0] + u[1] * u[1]);
    }
    return out;
}

}  // namespace quorvindel::lbm::fields
