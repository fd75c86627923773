/*
 * Rewrites boundary cells between steps: each function reads a cell's populations through cell()
 * and writes a whole replacement through set_cell(). The 2-D inlet and outlet touch only rows 1 ..
 * height - 2, leaving the top and bottom rows to walls. The 3-D wall rewrites one z layer.
 */
#include "core/lbm/lbm_boundary_functions.hpp"

namespace quorvindel::lbm {

void zou_he_velocity_inlet(LbmSimulation& sim, double ux_in) {
    const std::uint64_t w = sim.width();
    const std::uint64_t h = sim.height();
    // With fewer than three rows there is no interior row to set.
    if (h < 3 || w == 0) return;
    for (std::uint64_t y = 1; y + 1 < h; ++y) {
        // This is the index of x = 0 in row y.
        const std::size_t c = static_cast<std::size_t>(y * w);
        const auto f = sim.cell(c);
        // The populations leaving through the west face (3, 6, 7) and those
        // along the face (0, 2, 4) fix the density of the prescribed flow.
        const double rho = (2.0 * (f[3] + f[6] + f[7]) + (f[0] + f[2] + f[4])) / (1.0 - ux_in);
        // The whole cell becomes the equilibrium at that density with velocity (ux_in, 0).
        sim.set_cell(c, d2q9::equilibrium_all(rho, ux_in, 0.0));
    }
}

void zou_he_pressure_outlet(LbmSimulation& sim) {
    const std::uint64_t w = sim.width();
    const std::uint64_t h = sim.height();
    if (h < 3 || w < 2) return;
    for (std::uint64_t y = 1; y + 1 < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * w);
        sim.set_cell(row + static_cast<std::size_t>(w - 1), sim.cell(row + static_cast<std::size_t>(w - 2)));
    }
}

void apply_moving_wall_3d(Lbm3dSimulation& sim, std::uint64_t z_layer, const std::vector<double>& vel) {
    if (z_layer >= sim.nz() || sim.cell_count() == 0) return;
    double ux = 0.0, uy = 0.0, uz = 0.0;
    if (vel.size() >= 3) {
        ux = vel[0];
        uy = vel[1];
        uz = vel[2];
    }
    const double usq = d3q19::velocity_square(ux, uy, uz);
    Lbm3dSimulation::Cell factor{};
    // The wall velocity is the same for every cell of the layer, so these factors are formed once
    // and then scaled by each cell's density.
    for (int i = 0; i < d3q19::kQ; ++i) factor[i] = d3q19::equilibrium_factor(i, ux, uy, uz, usq);
    const std::uint64_t nx = sim.nx();
    const std::uint64_t ny = sim.ny();
    for (std::uint64_t y = 0; y < ny; ++y) {
        for (std::uint64_t x = 0; x < nx; ++x) {
            const std::size_t c = static_cast<std::size_t>(x + nx * (y + ny * z_layer));
            const auto f = sim.cell(c);
            double rho = f[0];
            for (int i = 1; i < d3q19::kQ; ++i) rho += f[i];
            // A NaN density compares false and so gives 0.01, as does a density of 0.004.
            const double r = rho > 0.01 ? rho : 0.01;  // max ignoring NaN
            Lbm3dSimulation::Cell feq{};
            for (int i = 0; i < d3q19::kQ; ++i) feq[i] = d3q19::kWeight[i] * r * factor[i];
            sim.set_cell(c, feq);
        }
    }
}

}  // namespace quorvindel::lbm
