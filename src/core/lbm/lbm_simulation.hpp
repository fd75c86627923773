// Two-dimensional D2Q9 BGK lattice Boltzmann simulation on a periodic
// width x height grid with full-way bounce-back walls and an optional lid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/lbm/d2q9.hpp"
#include "core/lbm/lbm_boundary.hpp"
#include "core/lbm/lbm_config.hpp"
#include "core/lbm/population_planes.hpp"

namespace quorvindel::lbm {

struct LbmStats {
    std::uint64_t step_count = 0;
    double mean_density = 0.0;
    double max_speed = 0.0;
    double enstrophy = 0.0;
    std::uint64_t fluid_cell_count = 0;
    std::uint64_t wall_cell_count = 0;
};

class LbmSimulation {
public:
    using Cell = std::array<double, d2q9::kQ>;

    // Throws std::length_error (size overflow) or std::bad_alloc (too large).
    explicit LbmSimulation(const LbmConfig& config);

    std::uint64_t width() const { return width_; }
    std::uint64_t height() const { return height_; }
    std::uint64_t step_count() const { return step_count_; }
    double omega() const { return omega_; }
    std::size_t cell_count() const { return cells_; }

    // One step: collision, lid, pull streaming (periodic), bounce-back.
    void step();
    void run(std::uint64_t steps);

    // Boundary map. Cells outside the grid read as nullopt / are ignored.
    std::optional<LbmBoundary> get_boundary(std::uint64_t x, std::uint64_t y) const;
    void set_boundary(std::uint64_t x, std::uint64_t y, LbmBoundary b);
    void add_top_wall();
    void add_bottom_wall();
    void add_enclosing_walls();
    void add_circular_obstacle(std::uint64_t cx, std::uint64_t cy, std::uint64_t r);

    // A velocity of fewer than two components removes the lid.
    void set_lid_velocity(const std::optional<std::vector<double>>& vel);
    std::optional<std::array<double, 2>> lid_velocity() const { return lid_; }

    void reset_to_equilibrium(double rho, double ux, double uy);

    // Populations of cell c = x + y * width (c < cell_count()), in direction
    // order. The boundary functions rewrite cells through these.
    Cell cell(std::size_t c) const;
    void set_cell(std::size_t c, const Cell& f);

    // Diagnostics (read only).
    double density_at(std::uint64_t x, std::uint64_t y) const;
    std::array<double, 2> velocity_at(std::uint64_t x, std::uint64_t y) const;
    std::vector<double> density_field() const;
    std::vector<double> velocity_field() const;
    std::vector<double> speed_field() const;
    std::vector<double> vorticity_field() const;
    double mean_density() const;
    double max_speed() const;
    double enstrophy() const;
    double reynolds_number(double omega) const;
    std::uint64_t fluid_cell_count() const;
    std::uint64_t wall_cell_count() const;
    LbmStats collect_stats() const;

private:
    bool in_grid(std::uint64_t x, std::uint64_t y) const { return x < width_ && y < height_; }
    std::size_t index(std::uint64_t x, std::uint64_t y) const {
        return static_cast<std::size_t>(x + y * width_);
    }
    bool is_wall(std::size_t c) const {
        return boundary_[c] == static_cast<std::uint8_t>(LbmBoundary::NoSlipWall);
    }
    double cell_density(std::size_t c) const;
    std::array<double, 2> cell_velocity(std::size_t c) const;
    void mark_wall(std::size_t c);
    void fill_equilibrium(const Cell& feq);
    void collide_and_stream();
    void bounce_back();

    std::uint64_t width_;
    std::uint64_t height_;
    std::size_t cells_;
    // Populations are stored as nine planes of one double per cell
    // (direction i of cell c at i * planes_.stride() + planes_.slot(c)),
    // which lets the step work on runs of cells. The next buffer receives the post-collision
    // populations streamed to their destination; the two buffers swap roles
    // after every step.
    PopulationPlanes planes_;
    std::vector<std::uint8_t> boundary_;
    std::vector<std::size_t> wall_cells_;  // plane slots, ascending; rebuilt when walls change
    bool wall_cells_stale_ = false;
    std::optional<std::array<double, 2>> lid_;
    double omega_;
    std::array<double, 2> body_force_;
    std::uint64_t step_count_ = 0;
};

}  // namespace quorvindel::lbm
