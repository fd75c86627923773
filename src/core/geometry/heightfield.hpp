// Terrain heights on a regular grid over the x-z plane (y up), read by
// bilinear interpolation. Heights are stored raw; readers apply scale_y.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::geometry {

struct Heightfield {
    std::uint64_t cols = 0;    // samples along x
    std::uint64_t rows = 0;    // samples along z
    std::vector<double> data;  // row-major: entry r * cols + c
    double scale_x = 1.0;
    double scale_z = 1.0;
    double scale_y = 1.0;

    // cols x rows zero heights; a grid too large to hold raises.
    Heightfield(std::uint64_t cols, std::uint64_t rows, double scale_x, double scale_z, double scale_y);

    // Stores h at (col, row) when both lie inside the grid.
    void set_height(std::uint64_t col, std::uint64_t row, double h);
    double height_at(double x, double z) const;
    Vec3 normal_at(double x, double z) const;
    // Distance of the first of 1000 equally spaced samples along the ray that
    // lies at or below the terrain.
    std::optional<double> raycast(const Vec3& origin, const Vec3& direction) const;

private:
    // Raises std::invalid_argument when the grid has no sample or its
    // dimensions (which may have been changed after construction) address
    // more heights than are stored.
    void check_grid() const;
    double height_unchecked(double x, double z) const;
};

}  // namespace quorvindel::geometry
