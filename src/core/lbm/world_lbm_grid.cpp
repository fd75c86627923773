/*
 * Runs a periodic D2Q9 lattice Boltzmann grid. The constructor sizes two population buffers.
 * step() collides every cell from populations_ into scratch_ and then pulls the streamed values
 * back into populations_. The read-outs compute density and velocity from populations_ alone, so
 * scratch_ holds nothing between steps.
 */
#include "core/lbm/world_lbm_grid.hpp"

#include "common/numeric.hpp"
#include "core/lbm/cell_fields.hpp"
#include "core/lbm/d2q9.hpp"

namespace quorvindel::lbm {

using namespace d2q9;

namespace {

// Gives width * height. The size is checked as both buffers together (2 * kQ doubles per cell) and
// divided back, so an oversized grid fails before anything is allocated. An empty axis gives 0
// cells.
std::size_t grid_cells(const WorldLbmConfig& c) {
    if (c.width == 0 || c.height == 0) return 0;
    return num::checked_alloc_count({c.width, c.height, 2 * kQ}, sizeof(double), "LBM grid size") / (2 * kQ);
}

// (v - e) mod size for a velocity component e of -1, 0 or 1.
std::size_t upstream(std::size_t v, int e, std::size_t size) {
    // Pull streaming reads from the upstream neighbour. For example, x = 0 with e = +1 and size 64
    // reads from x = 63, across the periodic seam.
    if (e > 0) return v == 0 ? size - 1 : v - 1;
    if (e < 0) return v + 1 == size ? 0 : v + 1;
    return v;
}

// Momentum sum_k e_k f_k, written out per axis.
std::array<double, 2> momentum(const double* f) {
    // The signs fix the direction vectors: 1 (1,0), 2 (0,1), 3 (-1,0), 4 (0,-1), 5 (1,1), 6
    // (-1,1), 7 (-1,-1), 8 (1,-1), with 0 at rest.
    return {f[1] - f[3] + f[5] - f[6] - f[7] + f[8], f[2] - f[4] + f[5] + f[6] - f[7] - f[8]};
}

}  // namespace

WorldLbmGrid::WorldLbmGrid(const WorldLbmConfig& config)
    : width_(config.width),
      height_(config.height),
      cells_(grid_cells(config)),
      omega_(config.omega()),
      body_force_(config.body_force) {
    // Every cell starts with populations equal to the lattice weights. scratch_ is copied only to
    // get the same size, since step() overwrites all of it.
    populations_.resize(kQ * cells_);
    for (std::size_t c = 0; c < cells_; ++c)
        for (int k = 0; k < kQ; ++k) populations_[c * kQ + k] = kWeight[k];
    scratch_ = populations_;
}

void WorldLbmGrid::step() {
    if (cells_ != 0) {
        const std::size_t w = static_cast<std::size_t>(width_);
        const std::size_t h = static_cast<std::size_t>(height_);
        // Force shift of the equilibrium velocity, once per step.
        const double sx = 0.5 * body_force_[0] / omega_;
        const double sy = 0.5 * body_force_[1] / omega_;
        // Collision writes (1 - omega) f + omega feq. With viscosity 0.01, omega = 1 / 0.53 ≈
        // 1.887, so keep ≈ -0.887.
        const double keep = 1.0 - omega_;
        // Every cell must be collided before streaming starts, because streaming overwrites
        // populations_, which collision reads.
        for (std::size_t c = 0; c < cells_; ++c) {
            const double* f = &populations_[c * kQ];
            double rho = f[0];
            for (int k = 1; k < kQ; ++k) rho += f[k];
            // A density at or below 1e-15 gets inv 0, so that cell's equilibrium velocity is just
            // the force shift.
            const double inv = rho > 1e-15 ? 1.0 / rho : 0.0;
            const auto mom = momentum(f);
            const double ux = mom[0] * inv + sx;
            const double uy = mom[1] * inv + sy;
            const double usq = velocity_square(ux, uy);
            double* out = &scratch_[c * kQ];
            for (int k = 0; k < kQ; ++k) {
                const double feq = kWeight[k] * rho * equilibrium_factor(k, ux, uy, usq);
                out[k] = f[k] * keep + feq * omega_;
            }
        }
        // Pull streaming, periodic on both axes.
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                double* f = &populations_[(y * w + x) * kQ];
                for (int k = 0; k < kQ; ++k)
                    f[k] = scratch_[(upstream(y, kCy[k], h) * w + upstream(x, kCx[k], w)) * kQ + k];
            }
        }
    }
    // The step counter still advances on an empty grid.
    ++step_count_;
}

double WorldLbmGrid::cell_density(std::size_t c) const {
    const double* f = &populations_[c * kQ];
    double rho = f[0];
    for (int k = 1; k < kQ; ++k) rho += f[k];
    return rho;
}

std::array<double, 2> WorldLbmGrid::cell_velocity(std::size_t c) const {
    const double rho = cell_density(c);
    // The result is momentum over density without the collision's force shift. An empty cell reads
    // as at rest.
    if (rho < 1e-15) return {0.0, 0.0};
    const auto mom = momentum(&populations_[c * kQ]);
    return {mom[0] / rho, mom[1] / rho};
}

double WorldLbmGrid::density_at(std::uint64_t x, std::uint64_t y) const {
    // Out-of-range coordinates read as 0.0. Cells are indexed row-major as y * width + x.
    if (x >= width_ || y >= height_) return 0.0;
    return cell_density(static_cast<std::size_t>(y * width_ + x));
}

std::array<double, 2> WorldLbmGrid::velocity_at(std::uint64_t x, std::uint64_t y) const {
    if (x >= width_ || y >= height_) return {0.0, 0.0};
    return cell_velocity(static_cast<std::size_t>(y * width_ + x));
}

std::vector<double> WorldLbmGrid::density_field() const {
    return fields::density(cells_, [this](std::size_t c) { return cell_density(c); });
}

std::vector<double> WorldLbmGrid::velocity_field() const {
    return fields::velocity(cells_, [this](std::size_t c) { return cell_velocity(c); });
}

double WorldLbmGrid::mean_density() const { return num::mean_or_zero(density_field()); }

double WorldLbmGrid::max_speed() const {
    double best = 0.0;
    for (double s : speed_field()) best = num::max_ignore_nan(best, s);
    return best;
}

std::vector<double> WorldLbmGrid::speed_field() const {
    return fields::speed(cells_, [this](std::size_t c) { return cell_velocity(c); });
}

}  // namespace quorvindel::lbm
