// Construction, boundary map and read-only queries of the 3-D simulation.
#include "core/lbm/lbm3d_simulation.hpp"

#include "common/numeric.hpp"

namespace quorvindel::lbm {

using namespace d3q19;

namespace {

// Two buffers of nineteen doubles per cell; sizes that cannot be held are
// refused before anything is allocated. A grid with an empty axis has no
// cells, however large the other two are.
std::size_t cell_count_for(const Lbm3dConfig& c) {
    if (c.nx == 0 || c.ny == 0 || c.nz == 0) return 0;
    return num::checked_alloc_count({c.nx, c.ny, c.nz, 2 * kQ}, sizeof(double), "LBM grid size") / (2 * kQ);
}

PopulationPlanes planes_for(const Lbm3dConfig& c) {
    // Direction i streams into the row cy_i rows and cz_i layers away.
    std::ptrdiff_t rows[kQ];
    for (int i = 0; i < kQ; ++i) rows[i] = kCy[i] + kCz[i] * static_cast<std::ptrdiff_t>(c.ny);
    return PopulationPlanes(kQ, static_cast<std::size_t>(c.nx), static_cast<std::size_t>(c.ny * c.nz), rows);
}

}  // namespace

Lbm3dSimulation::Lbm3dSimulation(const Lbm3dConfig& config)
    : LatticeSimulation(
          cell_count_for(config), [&config] { return planes_for(config); }, config.omega()),
      nx_(config.nx),
      ny_(config.ny),
      nz_(config.nz),
      body_force_(config.body_force) {
    // The initial state is the equilibrium of the initial velocity; the body
    // force acts only through the collision.
    fill_equilibrium(equilibrium_all(config.init_density, config.init_velocity[0], config.init_velocity[1],
                                     config.init_velocity[2]));
}

std::optional<LbmBoundary> Lbm3dSimulation::get_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z) const {
    if (!in_grid(x, y, z)) return std::nullopt;
    return label(index(x, y, z));
}

void Lbm3dSimulation::set_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z, LbmBoundary b) {
    if (in_grid(x, y, z)) relabel(index(x, y, z), b);
}

double Lbm3dSimulation::density_at(std::uint64_t x, std::uint64_t y, std::uint64_t z) const {
    return in_grid(x, y, z) ? cell_density(index(x, y, z)) : 0.0;
}

// u = (sum_i c_i f_i) / rho; zero outside the grid, for walls and for rho
// below 1e-15. The collision's body-force shift is not part of it.
std::array<double, 3> Lbm3dSimulation::velocity_at(std::uint64_t x, std::uint64_t y, std::uint64_t z) const {
    if (!in_grid(x, y, z)) return {0.0, 0.0, 0.0};
    const std::size_t c = index(x, y, z);
    if (is_wall(c)) return {0.0, 0.0, 0.0};
    const double rho = cell_density(c);
    if (rho < 1e-15) return {0.0, 0.0, 0.0};
    double sx = 0.0, sy = 0.0, sz = 0.0;
    const double* p = planes_.current() + planes_.slot(c);
    for (int i = 0; i < kQ; ++i) {
        const double f = p[i * planes_.stride()];
        sx += static_cast<double>(kCx[i]) * f;
        sy += static_cast<double>(kCy[i]) * f;
        sz += static_cast<double>(kCz[i]) * f;
    }
    return {sx / rho, sy / rho, sz / rho};
}

}  // namespace quorvindel::lbm
