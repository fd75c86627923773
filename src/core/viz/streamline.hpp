// Streamlines through a cell-sampled velocity field on a regular grid, by
// classic fourth-order Runge-Kutta with a fixed step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorvindel::viz {

struct Streamline {
    std::vector<double> points;  // seed, then every integrated position (x, y, z)
    double arc_length = 0.0;     // sum of the straight distances between points
};

struct StreamlineTracer {
    std::vector<double> velocity_field;  // vx, vy, vz per cell; x fastest, then y, then z
    std::array<double, 6> bounds{};      // xmin, ymin, zmin, xmax, ymax, zmax
    std::array<std::uint32_t, 3> dims{};
    double step = 0.01;
    std::uint32_t max_steps = 512;

    // The velocity of the cell holding p (no interpolation). Positions outside
    // the box read the nearest boundary cell; a grid with an empty axis, or a
    // cell past the end of the field, reads (0, 0, 0).
    std::array<double, 3> sample_velocity(const std::array<double, 3>& p) const;
    std::array<double, 3> rk4_step(const std::array<double, 3>& p, double h) const;
    Streamline trace(const std::array<double, 3>& seed) const;
};

}  // namespace quorvindel::viz
