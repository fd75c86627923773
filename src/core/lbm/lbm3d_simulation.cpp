// Construction, boundary map, cell access and read-only queries of the 3-D
// simulation.
#include "core/lbm/lbm3d_simulation.hpp"

#include <algorithm>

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

PopulationPlanes planes_for(std::size_t cells, const Lbm3dConfig& c) {
    if (cells == 0) return {};
    // Direction i streams into the row cy_i rows and cz_i layers away.
    std::ptrdiff_t rows[kQ];
    for (int i = 0; i < kQ; ++i) rows[i] = kCy[i] + kCz[i] * static_cast<std::ptrdiff_t>(c.ny);
    return PopulationPlanes(kQ, static_cast<std::size_t>(c.nx), static_cast<std::size_t>(c.ny * c.nz), rows);
}

}  // namespace

Lbm3dSimulation::Lbm3dSimulation(const Lbm3dConfig& config)
    : nx_(config.nx),
      ny_(config.ny),
      nz_(config.nz),
      cells_(cell_count_for(config)),
      planes_(planes_for(cells_, config)),
      omega_(config.omega()),
      body_force_(config.body_force) {
    boundary_.assign(cells_, static_cast<std::uint8_t>(LbmBoundary::Fluid));
    // The initial state is the equilibrium of the initial velocity; the body
    // force acts only through the collision. The other buffer is written in
    // full by every step before it is read.
    const Cell feq =
        equilibrium_all(config.init_density, config.init_velocity[0], config.init_velocity[1], config.init_velocity[2]);
    // Whole planes, padding included: the padding then holds ordinary numbers
    // for the lanes that compute it.
    if (cells_ != 0)
        for (int i = 0; i < kQ; ++i)
            std::fill_n(planes_.current() + i * planes_.stride(), planes_.stride(), feq[i]);
}

void Lbm3dSimulation::run(std::uint64_t steps) {
    if (cells_ == 0) {
        step_count_ += steps;
        return;
    }
    for (std::uint64_t s = 0; s < steps; ++s) step();
}

void Lbm3dSimulation::step() {
    if (cells_ != 0) {
        collide_and_stream();
        bounce_back();
        planes_.swap();
    }
    ++step_count_;
}

void Lbm3dSimulation::bounce_back() {
    if (wall_cells_stale_) {
        wall_cells_.clear();
        for (std::size_t c = 0; c < cells_; ++c)
            if (is_wall(c)) wall_cells_.push_back(planes_.slot(c));
        wall_cells_stale_ = false;
    }
    // Full-way bounce-back: the populations that just arrived in a wall cell
    // leave again in the opposite direction after its next (copying) collision.
    double* f = planes_.next();
    const std::size_t n = planes_.stride();
    for (std::size_t c : wall_cells_)
        for (const auto& p : kPairs) std::swap(f[p[0] * n + c], f[p[1] * n + c]);
}

std::optional<LbmBoundary> Lbm3dSimulation::get_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z) const {
    if (!in_grid(x, y, z)) return std::nullopt;
    return static_cast<LbmBoundary>(boundary_[index(x, y, z)]);
}

void Lbm3dSimulation::set_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z, LbmBoundary b) {
    if (!in_grid(x, y, z)) return;
    std::uint8_t& cell = boundary_[index(x, y, z)];
    if (cell != static_cast<std::uint8_t>(b)) {
        cell = static_cast<std::uint8_t>(b);
        wall_cells_stale_ = true;
    }
}

Lbm3dSimulation::Cell Lbm3dSimulation::cell(std::size_t c) const {
    Cell f{};
    const double* p = planes_.current() + planes_.slot(c);
    for (int i = 0; i < kQ; ++i) f[i] = p[i * planes_.stride()];
    return f;
}

void Lbm3dSimulation::set_cell(std::size_t c, const Cell& f) {
    double* p = planes_.current() + planes_.slot(c);
    for (int i = 0; i < kQ; ++i) p[i * planes_.stride()] = f[i];
}

double Lbm3dSimulation::cell_density(std::size_t c) const {
    const double* f = planes_.current() + planes_.slot(c);
    double rho = f[0];
    for (int i = 1; i < kQ; ++i) rho += f[i * planes_.stride()];
    return rho;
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

std::vector<double> Lbm3dSimulation::density_field() const {
    std::vector<double> out(cells_);
    for (std::size_t c = 0; c < cells_; ++c) out[c] = cell_density(c);
    return out;
}

}  // namespace quorvindel::lbm
