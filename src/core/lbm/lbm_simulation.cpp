// Construction and editing of the 2-D simulation: walls, lid and equilibrium
// reset.
#include "core/lbm/lbm_simulation.hpp"

#include "common/numeric.hpp"

namespace quorvindel::lbm {

using namespace d2q9;

namespace {

// Two buffers of nine doubles per cell; refuse sizes that cannot be held
// before anything is allocated.
std::size_t cell_count_for(const LbmConfig& c) {
    return num::checked_alloc_count({c.width, c.height, 2 * kQ}, sizeof(double), "LBM grid size") / (2 * kQ);
}

PopulationPlanes planes_for(const LbmConfig& c) {
    // Direction i streams into the row cy_i rows away.
    std::ptrdiff_t rows[kQ];
    for (int i = 0; i < kQ; ++i) rows[i] = kCy[i];
    return PopulationPlanes(kQ, static_cast<std::size_t>(c.width), static_cast<std::size_t>(c.height), rows);
}
}  // namespace

LbmSimulation::LbmSimulation(const LbmConfig& config)
    : LatticeSimulation(
          cell_count_for(config), [&config] { return planes_for(config); }, config.omega()),
      width_(config.width),
      height_(config.height),
      body_force_(config.body_force) {
    // The body force plays no part in the initial state.
    fill_equilibrium(equilibrium_all(config.init_density, config.init_velocity[0], config.init_velocity[1]));
}

std::optional<LbmBoundary> LbmSimulation::get_boundary(std::uint64_t x, std::uint64_t y) const {
    if (!in_grid(x, y)) return std::nullopt;
    return label(index(x, y));
}

void LbmSimulation::set_boundary(std::uint64_t x, std::uint64_t y, LbmBoundary b) {
    if (in_grid(x, y)) relabel(index(x, y), b);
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

}  // namespace quorvindel::lbm
