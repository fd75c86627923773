// Construction and editing of the 2-D simulation: walls, lid, equilibrium
// reset and direct access to a cell's populations.
#include "core/lbm/lbm_simulation.hpp"

#include <algorithm>

#include "common/numeric.hpp"

namespace quorvindel::lbm {

using namespace d2q9;

namespace {
constexpr auto kWall = static_cast<std::uint8_t>(LbmBoundary::NoSlipWall);

// Two buffers of nine doubles per cell; refuse sizes that cannot be held
// before anything is allocated.
std::size_t cell_count_for(const LbmConfig& c) {
    return num::checked_alloc_count({c.width, c.height, 2 * kQ}, sizeof(double), "LBM grid size") / (2 * kQ);
}

PopulationPlanes planes_for(std::size_t cells, const LbmConfig& c) {
    if (cells == 0) return {};
    // Direction i streams into the row cy_i rows away.
    std::ptrdiff_t rows[kQ];
    for (int i = 0; i < kQ; ++i) rows[i] = kCy[i];
    return PopulationPlanes(kQ, static_cast<std::size_t>(c.width), static_cast<std::size_t>(c.height), rows);
}
}  // namespace

LbmSimulation::LbmSimulation(const LbmConfig& config)
    : width_(config.width),
      height_(config.height),
      cells_(cell_count_for(config)),
      planes_(planes_for(cells_, config)),
      omega_(config.omega()),
      body_force_(config.body_force) {
    boundary_.assign(cells_, static_cast<std::uint8_t>(LbmBoundary::Fluid));
    // The body force plays no part in the initial state. The other buffer is
    // written in full by every step before it is read.
    fill_equilibrium(equilibrium_all(config.init_density, config.init_velocity[0], config.init_velocity[1]));
}

// Whole planes, padding included: the padding then holds ordinary numbers
// for the lanes that compute it.
void LbmSimulation::fill_equilibrium(const Cell& feq) {
    const std::size_t stride = planes_.stride();
    if (cells_ == 0) return;
    for (int i = 0; i < kQ; ++i) std::fill_n(planes_.current() + i * stride, stride, feq[i]);
}

void LbmSimulation::run(std::uint64_t steps) {
    if (cells_ == 0) {
        step_count_ += steps;  // nothing to update; counts wrap like single steps
        return;
    }
    for (std::uint64_t s = 0; s < steps; ++s) step();
}

void LbmSimulation::step() {
    if (cells_ != 0) {
        collide_and_stream();
        bounce_back();
        planes_.swap();
    }
    ++step_count_;
}

void LbmSimulation::bounce_back() {
    if (wall_cells_stale_) {
        wall_cells_.clear();
        for (std::size_t c = 0; c < cells_; ++c)
            if (is_wall(c)) wall_cells_.push_back(planes_.slot(c));
        wall_cells_stale_ = false;
    }
    // Full-way bounce-back: what just arrived in a wall cell leaves again in
    // the opposite direction after the wall's next (copying) collision.
    double* f = planes_.next();
    const std::size_t n = planes_.stride();
    for (std::size_t c : wall_cells_) {
        std::swap(f[1 * n + c], f[3 * n + c]);
        std::swap(f[2 * n + c], f[4 * n + c]);
        std::swap(f[5 * n + c], f[7 * n + c]);
        std::swap(f[6 * n + c], f[8 * n + c]);
    }
}

std::optional<LbmBoundary> LbmSimulation::get_boundary(std::uint64_t x, std::uint64_t y) const {
    if (!in_grid(x, y)) return std::nullopt;
    return static_cast<LbmBoundary>(boundary_[index(x, y)]);
}

void LbmSimulation::set_boundary(std::uint64_t x, std::uint64_t y, LbmBoundary b) {
    if (!in_grid(x, y)) return;
    std::uint8_t& cell = boundary_[index(x, y)];
    if (cell != static_cast<std::uint8_t>(b)) {
        cell = static_cast<std::uint8_t>(b);
        wall_cells_stale_ = true;
    }
}

void LbmSimulation::mark_wall(std::size_t c) {
    if (boundary_[c] != kWall) {
        boundary_[c] = kWall;
        wall_cells_stale_ = true;
    }
}

void LbmSimulation::add_top_wall() {
    if (cells_ == 0) return;
    for (std::uint64_t x = 0; x < width_; ++x) mark_wall(index(x, height_ - 1));
}

void LbmSimulation::add_bottom_wall() {
    if (cells_ == 0) return;
    for (std::uint64_t x = 0; x < width_; ++x) mark_wall(index(x, 0));
}

void LbmSimulation::add_enclosing_walls() {
    if (cells_ == 0) return;
    add_bottom_wall();
    add_top_wall();
    for (std::uint64_t y = 0; y < height_; ++y) {
        mark_wall(index(0, y));
        mark_wall(index(width_ - 1, y));
    }
}

void LbmSimulation::add_circular_obstacle(std::uint64_t cx, std::uint64_t cy, std::uint64_t r) {
    if (cells_ == 0) return;
    // Only the disc's bounding box can hold marked cells; the distance test is
    // exact in 128-bit arithmetic, so no centre or radius can overflow it.
    auto lower = [](std::uint64_t c, std::uint64_t r) { return c > r ? c - r : 0; };
    auto upper = [](std::uint64_t c, std::uint64_t r, std::uint64_t size) {
        std::uint64_t hi = size - 1;
        return (c <= hi && r <= hi - c) ? c + r : hi;  // min(c + r, size - 1)
    };
    const std::uint64_t x0 = lower(cx, r), x1 = upper(cx, r, width_);
    const std::uint64_t y0 = lower(cy, r), y1 = upper(cy, r, height_);
    using U128 = unsigned __int128;
    const U128 r2 = U128(r) * r;
    for (std::uint64_t y = y0; y <= y1; ++y) {
        const std::uint64_t dy = y > cy ? y - cy : cy - y;
        const U128 dy2 = U128(dy) * dy;
        if (dy2 > r2) continue;
        const U128 room = r2 - dy2;
        for (std::uint64_t x = x0; x <= x1; ++x) {
            const std::uint64_t dx = x > cx ? x - cx : cx - x;
            if (U128(dx) * dx <= room) mark_wall(index(x, y));
        }
    }
}

void LbmSimulation::set_lid_velocity(const std::optional<std::vector<double>>& vel) {
    if (vel && vel->size() >= 2)
        lid_ = std::array<double, 2>{(*vel)[0], (*vel)[1]};
    else
        lid_.reset();
}

void LbmSimulation::reset_to_equilibrium(double rho, double ux, double uy) {
    fill_equilibrium(equilibrium_all(rho, ux, uy));
}

LbmSimulation::Cell LbmSimulation::cell(std::size_t c) const {
    Cell f{};
    const double* p = planes_.current() + planes_.slot(c);
    for (int i = 0; i < kQ; ++i) f[i] = p[i * planes_.stride()];
    return f;
}

void LbmSimulation::set_cell(std::size_t c, const Cell& f) {
    double* p = planes_.current() + planes_.slot(c);
    for (int i = 0; i < kQ; ++i) p[i * planes_.stride()] = f[i];
}

}  // namespace quorvindel::lbm
