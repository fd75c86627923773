/*
 * Reads terrain heights by bilinear interpolation of the raw samples times scale_y, derives
 * normals from central differences of that interpolation, and finds ray hits by marching fixed
 * steps against it. Every public reader calls check_grid first, because cols, rows and data are
 * public and can disagree after construction; height_unchecked relies on both dimensions being at
 * least 1 and on data holding cols * rows entries. Positions outside the grid read the nearest
 * edge sample.
 */
#include "core/geometry/heightfield.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/numeric.hpp"

namespace quorvindel::geometry {

using vec3::normalized_or_zero;

Heightfield::Heightfield(std::uint64_t c, std::uint64_t r, double sx, double sz, double sy)
    : cols(c), rows(r), scale_x(sx), scale_z(sz), scale_y(sy) {
    // The count c * r goes through checked_alloc_count, so a grid too large to hold raises here
    // instead of leaving data shorter than cols * rows.
    data.assign(num::checked_alloc_count({c, r}, sizeof(double), "heightfield size"), 0.0);
}

void Heightfield::check_grid() const {
    if (cols == 0 || rows == 0)
        throw std::invalid_argument("heightfield has no samples: cols and rows must be positive (cols=" +
                                    std::to_string(cols) + ", rows=" + std::to_string(rows) + ")");
    // A 128-bit product cannot wrap: with cols = rows = 2^32 a 64-bit product would be 0 and pass
    // the size check.
    const unsigned __int128 needed = static_cast<unsigned __int128>(cols) * rows;
    if (needed > data.size())
        throw std::invalid_argument("heightfield holds " + std::to_string(data.size()) +
                                    " heights, fewer than cols * rows (" + std::to_string(cols) + " * " +
                                    std::to_string(rows) + ")");
}

void Heightfield::set_height(std::uint64_t col, std::uint64_t row, double h) {
    // This runs before check_grid, so on a grid with no columns or rows every call returns here
    // without raising.
    if (col >= cols || row >= rows) return;
    check_grid();
    data[row * cols + col] = h;
}

namespace {

// Clamp of a cell index to [0, n - 1] (n >= 1, and n - 1 fits in int64 since
// the grid's data is at least n entries long).
std::uint64_t clamp_index(std::int64_t i, std::uint64_t n) {
    // Cells left of or below the grid, and cell 0, map to index 0.
    if (i <= 0) return 0;
    const auto u = static_cast<std::uint64_t>(i);
    // E.g. n = 4, i = 7 gives 3.
    return u >= n - 1 ? n - 1 : u;
}

}  // namespace

double Heightfield::height_unchecked(double x, double z) const {
    const double fx = x / scale_x;
    const double fz = z / scale_z;
    // saturating_cast keeps huge or infinite coordinates within int64, and clamp_index then pins
    // them to an edge cell.
    const auto ix = num::saturating_cast<std::int64_t>(std::floor(fx));
    const auto iz = num::saturating_cast<std::int64_t>(std::floor(fz));
    // ix + 1 is formed only when ix lies below the last column, so it cannot
    // overflow.
    const std::uint64_t x0 = clamp_index(ix, cols);
    // Example with cols = 4 and scale_x = 1: x = 2.5 gives ix = 2, x0 = 2, x1 = 3 and tx = 0.5; x
    // = 10 gives x0 = x1 = 3, so tx has no effect.
    const std::uint64_t x1 = ix < static_cast<std::int64_t>(cols - 1) ? clamp_index(ix + 1, cols) : cols - 1;
    const std::uint64_t z0 = clamp_index(iz, rows);
    const std::uint64_t z1 = iz < static_cast<std::int64_t>(rows - 1) ? clamp_index(iz + 1, rows) : rows - 1;
    const double h00 = data[z0 * cols + x0] * scale_y;
    const double h10 = data[z0 * cols + x1] * scale_y;
    const double h01 = data[z1 * cols + x0] * scale_y;
    const double h11 = data[z1 * cols + x1] * scale_y;
    // Outside the grid both corners on that axis coincide, so an out-of-range tx multiplies a zero
    // difference.
    const double tx = fx - static_cast<double>(ix);
    const double tz = fz - static_cast<double>(iz);
    const double bottom = h00 + tx * (h10 - h00);
    const double top = h01 + tx * (h11 - h01);
    return bottom + tz * (top - bottom);
}

double Heightfield::height_at(double x, double z) const {
    check_grid();
    return height_unchecked(x, z);
}

Vec3 Heightfield::normal_at(double x, double z) const {
    check_grid();
    // The sample offset is half the smaller cell spacing.
    const double e = 0.5 * num::min_ignore_nan(scale_x, scale_z);
    const double hxp = height_unchecked(x + e, z);
    const double hxm = height_unchecked(x - e, z);
    const double hzp = height_unchecked(x, z + e);
    const double hzm = height_unchecked(x, z - e);
    // Negated height slopes give the unnormalised normal (-dh/dx, 1, -dh/dz); for finite slopes
    // its length m is at least 1.
    const double gx = -(hxp - hxm) / (2.0 * e);
    const double gz = -(hzp - hzm) / (2.0 * e);
    const double m = std::sqrt((gx * gx + 1.0) + gz * gz);
    if (m < 1e-15) return {0.0, 0.0, 0.0};
    const double inv = 1.0 / m;
    return {gx * inv, inv, gz * inv};
}

std::optional<double> Heightfield::raycast(const Vec3& origin, const Vec3& direction) const {
    check_grid();
    // A zero direction leaves every sample at the origin, giving 0 when the origin is at or below
    // the terrain and nullopt otherwise.
    const Vec3 n = normalized_or_zero(direction, 1e-15);
    // The march covers 2 (cols scale_x + rows scale_z) in total; a 100 x 100 grid with unit scales
    // gives step 0.4, with the last sample at t = 399.6.
    const double step = 2.0 * (static_cast<double>(cols) * scale_x + static_cast<double>(rows) * scale_z) / 1000.0;
    double t = 0.0;
    for (int i = 0; i < 1000; ++i) {
        const double px = origin[0] + n[0] * t;
        const double py = origin[1] + n[1] * t;
        const double pz = origin[2] + n[2] * t;
        // The first sample is t = 0, and a hit is reported at the sample that passed the surface,
        // up to one step beyond the true crossing.
        if (height_unchecked(px, pz) >= py) return t;
        t += step;
    }
    return std::nullopt;
}

}  // namespace quorvindel::geometry
