// Three-dimensional D3Q19 BGK lattice Boltzmann simulation on a periodic
// nx x ny x nz grid with full-way bounce-back walls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/lbm/d3q19.hpp"
#include "core/lbm/lbm3d_config.hpp"
#include "core/lbm/lbm_boundary.hpp"
#include "core/lbm/population_planes.hpp"

namespace quorvindel::lbm {

class Lbm3dSimulation {
public:
    using Cell = std::array<double, d3q19::kQ>;

    // Throws std::length_error (size overflow) or std::bad_alloc (too large).
    explicit Lbm3dSimulation(const Lbm3dConfig& config);

    std::uint64_t nx() const { return nx_; }
    std::uint64_t ny() const { return ny_; }
    std::uint64_t nz() const { return nz_; }
    std::uint64_t step_count() const { return step_count_; }
    double omega() const { return omega_; }
    std::size_t cell_count() const { return cells_; }

    // One step: collision, pull streaming (periodic on all faces), bounce-back.
    void step();
    void run(std::uint64_t steps);

    std::optional<LbmBoundary> get_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z) const;
    void set_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z, LbmBoundary b);

    // Populations of cell c = x + nx * (y + ny * z) (c < cell_count()), in
    // direction order. The moving-wall function rewrites cells through these.
    Cell cell(std::size_t c) const;
    void set_cell(std::size_t c, const Cell& f);

    double density_at(std::uint64_t x, std::uint64_t y, std::uint64_t z) const;
    std::array<double, 3> velocity_at(std::uint64_t x, std::uint64_t y, std::uint64_t z) const;
    std::vector<double> density_field() const;

private:
    bool in_grid(std::uint64_t x, std::uint64_t y, std::uint64_t z) const {
        return x < nx_ && y < ny_ && z < nz_;
    }
    std::size_t index(std::uint64_t x, std::uint64_t y, std::uint64_t z) const {
        return static_cast<std::size_t>(x + nx_ * (y + ny_ * z));
    }
    bool is_wall(std::size_t c) const {
        return boundary_[c] == static_cast<std::uint8_t>(LbmBoundary::NoSlipWall);
    }
    double cell_density(std::size_t c) const;
    void collide_and_stream();
    void bounce_back();

    std::uint64_t nx_;
    std::uint64_t ny_;
    std::uint64_t nz_;
    std::size_t cells_;
    // Nineteen planes of one double per cell (direction i of cell c at
    // i * planes_.stride() + planes_.slot(c)), so the step works on runs of
    // cells along x.
    // The next buffer receives the post-collision populations streamed to
    // their destination; the buffers swap roles after every step.
    PopulationPlanes planes_;
    std::vector<std::uint8_t> boundary_;
    std::vector<std::size_t> wall_cells_;  // plane slots, ascending; rebuilt when walls change
    bool wall_cells_stale_ = false;
    double omega_;
    std::array<double, 3> body_force_;
    std::uint64_t step_count_ = 0;
};

}  // namespace quorvindel::lbm
