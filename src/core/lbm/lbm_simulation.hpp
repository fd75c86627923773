// Two-dimensional D2Q9 BGK lattice Boltzmann simulation on a periodic
// width x height grid with full-way bounce-back walls and an optional lid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/lbm/d2q9.hpp"
#include "core/lbm/lattice_simulation.hpp"
#include "core/lbm/lbm_boundary.hpp"
#include "core/lbm/lbm_config.hpp"

namespace quorvindel::lbm {

struct LbmStats {
    std::uint64_t step_count = 0;
    double mean_density = 0.0;
    double max_speed = 0.0;
    double enstrophy = 0.0;
    std::uint64_t fluid_cell_count = 0;
    std::uint64_t wall_cell_count = 0;
};

// step() (and run()): collision, lid and push streaming (periodic) in one
// pass, then bounce-back; cell(c) and set_cell(c, f) take c = x + y * width.
class LbmSimulation : public LatticeSimulation<LbmSimulation, d2q9::Lattice> {
public:
    // Throws std::length_error (size overflow) or std::bad_alloc (too large).
    explicit LbmSimulation(const LbmConfig& config);

    std::uint64_t width() const { return width_; }
    std::uint64_t height() const { return height_; }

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

    // Diagnostics (read only); density_field() comes with the lattice.
    double density_at(std::uint64_t x, std::uint64_t y) const;
    std::array<double, 2> velocity_at(std::uint64_t x, std::uint64_t y) const;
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
    friend class LatticeSimulation<LbmSimulation, d2q9::Lattice>;

    bool in_grid(std::uint64_t x, std::uint64_t y) const { return x < width_ && y < height_; }
    std::size_t index(std::uint64_t x, std::uint64_t y) const { return static_cast<std::size_t>(x + y * width_); }
    std::array<double, 2> cell_velocity(std::size_t c) const;
    void mark_wall(std::size_t c) { relabel(c, LbmBoundary::NoSlipWall); }
    void collide_and_stream();  // lbm_step.cpp

    std::uint64_t width_;
    std::uint64_t height_;
    std::optional<std::array<double, 2>> lid_;
    std::array<double, 2> body_force_;
};

}  // namespace quorvindel::lbm
