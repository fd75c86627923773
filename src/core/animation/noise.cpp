#include "core/animation/noise.hpp"

#include <cmath>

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

// The eight corner values of one lattice cell: c[b][c][a] for corner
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

}  // namespace

double ValueNoise3D::sample(double x, double y, double z) const {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    std::uint32_t yz[2][2];
    row_parts(seed_, lattice_index(fy), lattice_index(fz), yz);
    Cell cell;
    load_cell(cell, lattice_index(fx) * kPrimeX, yz);
    return blend(cell, fade(x - fx), fade(y - fy), fade(z - fz));
}

void ValueNoise3D::sample_grid(const double origin[3], const double step[3], std::size_t nz, std::size_t ny,
                               std::size_t nx, double* out) const {
    if (nx == 0) return;
    for (std::size_t k = 0; k < nz; ++k) {
        const double z = static_cast<double>(k) * step[2] + origin[2];
        const double fz = std::floor(z);
        const double sz = fade(z - fz);
        const std::uint32_t kz = lattice_index(fz);
        for (std::size_t j = 0; j < ny; ++j) {
            const double y = static_cast<double>(j) * step[1] + origin[1];
            const double fy = std::floor(y);
            const double sy = fade(y - fy);
            std::uint32_t yz[2][2];
            row_parts(seed_, lattice_index(fy), kz, yz);
            // Along a row only x changes: the corner values are reloaded
            // only when x enters another cell.
            Cell cell;
            std::uint32_t cell_x = 0;
            bool loaded = false;
            for (std::size_t i = 0; i < nx; ++i) {
                const double x = static_cast<double>(i) * step[0] + origin[0];
                const double fx = std::floor(x);
                const std::uint32_t ix = lattice_index(fx);
                if (!loaded || ix != cell_x) {
                    load_cell(cell, ix * kPrimeX, yz);
                    cell_x = ix;
                    loaded = true;
                }
                *out++ = blend(cell, fade(x - fx), sy, sz);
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
