#include "core/animation/noise.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"

namespace quorvindel::animation {

namespace {

constexpr std::uint32_t kPrimeX = 0x6B43A9B5u;
constexpr std::uint32_t kPrimeY = 0x9E3779B9u;
constexpr std::uint32_t kPrimeZ = 0x517CC1B7u;
constexpr std::uint32_t kMix = 0x45D9F3B7u;
constexpr std::uint32_t kOctaveSeedStep = 0x9E3779B9u;

// Finishes the lattice hash from its wrapped linear part
// s + i*PX + j*PY + k*PZ and maps it to [-1, 1] (0 -> -1, 2^32-1 -> 1).
inline double lattice_value(std::uint32_t h) {
    h = (h ^ (h >> 16)) * kMix;
    h ^= h >> 16;
    return static_cast<double>(h) / 2147483647.5 + -1.0;
}

// 6t^5 - 15t^4 + 10t^3, in this evaluation order.
inline double fade(double t) { return ((t * 6.0 + -15.0) * t + 10.0) * (t * t * t); }

inline double lerp(double p, double q, double u) { return (q - p) * u + p; }

// The lattice index of a floor: saturated at the signed 32-bit range (NaN -> 0),
// then taken as its two's-complement bits.
inline std::uint32_t lattice_index(double floored) {
    return static_cast<std::uint32_t>(num::saturating_cast<std::int32_t>(floored));
}

// The eight corner values of one lattice cell: v[b][c][a] for corner
// (i + a, j + b, k + c).
struct Cell {
    double v[2][2][2];
};

inline void load_cell(Cell& cell, std::uint32_t xpart, const std::uint32_t yz[2][2]) {
    for (int b = 0; b < 2; ++b)
        for (int c = 0; c < 2; ++c) {
            cell.v[b][c][0] = lattice_value(yz[b][c] + xpart);
            cell.v[b][c][1] = lattice_value(yz[b][c] + xpart + kPrimeX);
        }
}

inline double blend(const Cell& n, double sx, double sy, double sz) {
    double x00 = lerp(n.v[0][0][0], n.v[0][0][1], sx);
    double x10 = lerp(n.v[1][0][0], n.v[1][0][1], sx);
    double x01 = lerp(n.v[0][1][0], n.v[0][1][1], sx);
    double x11 = lerp(n.v[1][1][0], n.v[1][1][1], sx);
    double z0 = lerp(x00, x10, sy);
    double z1 = lerp(x01, x11, sy);
    return lerp(z0, z1, sz);
}

// The y and z parts of the hash for the four (j + b, k + c) edges of a row.
inline void row_parts(std::uint32_t seed, std::uint32_t j, std::uint32_t k, std::uint32_t yz[2][2]) {
    const std::uint32_t base = seed + j * kPrimeY + k * kPrimeZ;
    yz[0][0] = base;
    yz[1][0] = base + kPrimeY;
    yz[0][1] = base + kPrimeZ;
    yz[1][1] = base + kPrimeY + kPrimeZ;
}

// floor(v) and its lattice index. Inside the 32-bit range the floor comes
// from truncation (exact there; copysign keeps floor(-0.0) = -0.0), which
// avoids a library call per axis; elsewhere (and for NaN) the general path.
inline std::uint32_t floor_index(double v, double& floored) {
    if (std::fabs(v) < 2147483648.0) {
        std::int64_t t = static_cast<std::int64_t>(v);
        double f = static_cast<double>(t);
        if (f > v) {
            f -= 1.0;
            --t;
        }
        floored = std::copysign(f, v);
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(t));
    }
    floored = std::floor(v);
    return lattice_index(floored);
}

}  // namespace

double ValueNoise3D::sample(double x, double y, double z) const {
    double fx, fy, fz;
    const std::uint32_t ix = floor_index(x, fx), jy = floor_index(y, fy), kz = floor_index(z, fz);
    std::uint32_t yz[2][2];
    row_parts(seed_, jy, kz, yz);
    Cell cell;
    load_cell(cell, ix * kPrimeX, yz);
    return blend(cell, fade(x - fx), fade(y - fy), fade(z - fz));
}

// Grid sampling. Every sample is computed exactly as sample() would; the
// work that samples share is done once:
// - the x coordinates, their lattice cells and fades are the same in every
//   row, so they are prepared once per block of columns;
// - a row (fixed y and z) needs the lattice values of the columns its cells
//   touch; these are computed once per row into four planes (the y and z
//   corners) and reused by the next row while its cell stays the same, or
//   half of them when it moves one cell up.
// Columns are handled in blocks so the planes stay small and in cache.
namespace {

constexpr std::size_t kBlock = 1024;

struct Columns {
    std::vector<std::uint32_t> x_part;  // lattice x index * kPrimeX, per needed lattice column
    std::vector<std::uint32_t> first;   // per sample: its cell's lower column in x_part
    std::vector<double> sx;             // per sample: fade of the x fraction
};

// Lattice columns of samples [i0, i1): each sample uses columns first and
// first + 1; neighbouring samples share them where their cells coincide or
// touch.
void prepare_columns(Columns& c, std::size_t i0, std::size_t i1, double x0, double dx) {
    c.x_part.clear();
    c.first.clear();
    c.sx.clear();
    std::uint32_t prev = 0;
    for (std::size_t i = i0; i < i1; ++i) {
        const double x = static_cast<double>(static_cast<std::int64_t>(i)) * dx + x0;
        double fx;
        const std::uint32_t ix = floor_index(x, fx);
        c.sx.push_back(fade(x - fx));
        if (i > i0 && ix == prev) {
            c.first.push_back(c.first.back());
            continue;
        }
        if (i > i0 && ix == prev + 1u) {
            c.first.push_back(c.first.back() + 1);
        } else {
            c.first.push_back(static_cast<std::uint32_t>(c.x_part.size()));
            c.x_part.push_back(ix * kPrimeX);
        }
        c.x_part.push_back((ix + 1u) * kPrimeX);
        prev = ix;
    }
}

}  // namespace

void ValueNoise3D::sample_grid(const double origin[3], const double step[3], std::size_t nz, std::size_t ny,
                               std::size_t nx, double* out) const {
    if (nx == 0 || ny == 0 || nz == 0) return;
    Columns cols;
    // planes[b][c][p]: the lattice value at column p, y cell + b, z cell + c.
    std::vector<double> storage[2][2];
    for (std::size_t i0 = 0; i0 < nx; i0 += kBlock) {
        const std::size_t i1 = nx - i0 < kBlock ? nx : i0 + kBlock;
        prepare_columns(cols, i0, i1, origin[0], step[0]);
        const std::size_t np = cols.x_part.size();
        for (auto& pair : storage)
            for (auto& plane : pair) plane.resize(np);
        double* planes[2][2] = {{storage[0][0].data(), storage[0][1].data()},
                                {storage[1][0].data(), storage[1][1].data()}};
        bool have_row = false;
        std::uint32_t row_y = 0, row_z = 0;

        // Ctrl-C ends the call between two planes of a block; `out` is then
        // partly written and the caller's to discard.
        for (std::size_t k = 0; k < nz; ++k) {
            poll_interrupt(work_product(ny, i1 - i0));
            const double z = static_cast<double>(static_cast<std::int64_t>(k)) * step[2] + origin[2];
            double fz;
            const std::uint32_t kz = floor_index(z, fz);
            const double sz = fade(z - fz);
            for (std::size_t j = 0; j < ny; ++j) {
                const double y = static_cast<double>(static_cast<std::int64_t>(j)) * step[1] + origin[1];
                double fy;
                const std::uint32_t jy = floor_index(y, fy);
                const double sy = fade(y - fy);

                if (!have_row || jy != row_y || kz != row_z) {
                    std::uint32_t yz[2][2];
                    row_parts(seed_, jy, kz, yz);
                    int b_from = 0;
                    if (have_row && kz == row_z && jy == row_y + 1u) {
                        // One cell up: the old upper edge is the new lower one.
                        std::swap(planes[0][0], planes[1][0]);
                        std::swap(planes[0][1], planes[1][1]);
                        b_from = 1;
                    }
                    for (int b = b_from; b < 2; ++b)
                        for (int c = 0; c < 2; ++c) {
                            double* plane = planes[b][c];
                            const std::uint32_t part = yz[b][c];
                            for (std::size_t p = 0; p < np; ++p) plane[p] = lattice_value(part + cols.x_part[p]);
                        }
                    have_row = true;
                    row_y = jy;
                    row_z = kz;
                }

                const double* v00 = planes[0][0];
                const double* v10 = planes[1][0];
                const double* v01 = planes[0][1];
                const double* v11 = planes[1][1];
                double* row = out + (k * ny + j) * nx;
                for (std::size_t i = i0; i < i1; ++i) {
                    const std::size_t q = cols.first[i - i0];
                    const double sx = cols.sx[i - i0];
                    const double x00 = lerp(v00[q], v00[q + 1], sx);
                    const double x10 = lerp(v10[q], v10[q + 1], sx);
                    const double x01 = lerp(v01[q], v01[q + 1], sx);
                    const double x11 = lerp(v11[q], v11[q + 1], sx);
                    const double z0 = lerp(x00, x10, sy);
                    const double z1 = lerp(x01, x11, sy);
                    row[i] = lerp(z0, z1, sz);
                }
            }
        }
    }
}

template <bool Absolute>
double FractalNoise::octave_sum(double x, double y, double z) const {
    double f = kFrequency, a = 1.0, sum = 0.0, total = 0.0;
    std::uint32_t s = seed_;
    for (std::uint32_t o = 0; o < octaves_; ++o) {
        double v = ValueNoise3D(s).sample(x * f, y * f, z * f);
        if (Absolute) v = std::fabs(v);
        sum += v * a;
        total += a;
        // Once the sum is NaN the result is NaN whatever follows; from octave
        // 1024 on the frequency is infinite and every sample is NaN, so a
        // huge octave count ends here instead of running billions of octaves.
        if (std::isnan(sum)) return sum;
        a *= kPersistence;
        f *= kLacunarity;
        s += kOctaveSeedStep;
    }
    return total > 0.0 ? sum / total : 0.0;
}

double FractalNoise::sample(double x, double y, double z) const { return octave_sum<false>(x, y, z); }

double FractalNoise::turbulence(double x, double y, double z) const {
    double e = octave_sum<true>(x, y, z);
    if (e < 0.0) return 0.0;
    if (e > 1.0) return 1.0;
    return e;
}

double FractalNoise::ridged(double x, double y, double z) const {
    double r = 1.0 - turbulence(x, y, z);
    if (r < 0.0) return 0.0;
    if (r > 1.0) return 1.0;
    return r;
}

}  // namespace quorvindel::animation
