// Seeded value noise on the integer lattice with a quintic fade, and its
// fractal sums (fBm, turbulence, ridged). Equal seeds and points give equal
// results everywhere: integer hashing only, no tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvindel::animation {

class ValueNoise3D {
public:
    explicit ValueNoise3D(std::uint32_t seed) : seed_(seed) {}
    std::uint32_t seed() const { return seed_; }

    // In [-1, 1]; NaN for a non-finite coordinate.
    double sample(double x, double y, double z) const;

    // out[(k * ny + j) * nx + i] = sample(i*dx + x0, j*dy + y0, k*dz + z0):
    // x varies fastest. `out` holds nz * ny * nx values.
    void sample_grid(const double origin[3], const double step[3], std::size_t nz, std::size_t ny, std::size_t nx,
                     double* out) const;

private:
    std::uint32_t seed_;
};

class FractalNoise {
public:
    FractalNoise(std::uint32_t seed, std::uint32_t octaves) : octaves_(octaves == 0 ? 1 : octaves), seed_(seed) {}

    std::uint32_t seed() const { return seed_; }
    std::uint32_t octaves() const { return octaves_; }

    double sample(double x, double y, double z) const;      // fBm, in [-1, 1]
    double turbulence(double x, double y, double z) const;  // in [0, 1]
    double ridged(double x, double y, double z) const;      // 1 - turbulence

    static constexpr double kFrequency = 1.0;
    static constexpr double kPersistence = 0.5;
    static constexpr double kLacunarity = 2.0;

private:
    template <bool Absolute>
    double octave_sum(double x, double y, double z) const;

    std::uint32_t octaves_;
    std::uint32_t seed_;
};

}  // namespace quorvindel::animation
