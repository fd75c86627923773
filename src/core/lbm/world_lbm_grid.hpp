// The world submodule's D2Q9 grid: BGK collision with a constant body force
// (a velocity shift of the equilibrium) and periodic streaming on both axes;
// no walls, no boundary map, no lid. Nine populations per cell, stored
// together: direction k of cell (x, y) at (y * width + x) * 9 + k.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvindel::lbm {

struct WorldLbmConfig {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    double viscosity = 1e-6;
    std::array<double, 2> body_force{0.0, 0.0};

    // The constructor floors the viscosity at 1e-6 (NaN included); the
    // attributes store what they are given.
    WorldLbmConfig(std::uint64_t w, std::uint64_t h, double nu)
        : width(w), height(h), viscosity(nu > 1e-6 ? nu : 1e-6) {}

    double omega() const { return 1.0 / (3.0 * viscosity + 0.5); }

    static WorldLbmConfig lid_driven_cavity() { return WorldLbmConfig(64, 64, 0.01); }
};

class WorldLbmGrid {
public:
    // Throws std::length_error (size overflow) or std::bad_alloc (too large).
    explicit WorldLbmGrid(const WorldLbmConfig& config);

    std::uint64_t width() const { return width_; }
    std::uint64_t height() const { return height_; }
    std::uint64_t step_count() const { return step_count_; }
    double omega() const { return omega_; }

    void step();

    double density_at(std::uint64_t x, std::uint64_t y) const;
    std::array<double, 2> velocity_at(std::uint64_t x, std::uint64_t y) const;
    std::vector<double> density_field() const;
    std::vector<double> velocity_field() const;

    // Statistics over the fields above, cells in row-major order.
    // 0.0 without cells.
    double mean_density() const;
    // The largest cell speed, NaN skipped, at least 0.0.
    double max_speed() const;
    // sqrt(ux^2 + uy^2) of every cell.
    std::vector<double> speed_field() const;

private:
    double cell_density(std::size_t c) const;
    std::array<double, 2> cell_velocity(std::size_t c) const;

    std::uint64_t width_;
    std::uint64_t height_;
    std::size_t cells_;
    std::vector<double> populations_;
    std::vector<double> scratch_;
    double omega_;
    std::array<double, 2> body_force_;
    std::uint64_t step_count_ = 0;
};

}  // namespace quorvindel::lbm
