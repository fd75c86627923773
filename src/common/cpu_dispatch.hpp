// The run-time choice among the instruction-set versions of a kernel.
//
// A few hot kernels are compiled several times, each version for one SIMD
// level (the lattice Boltzmann row passes, the SPH neighbour scan, the
// rasterizer's span fill); every version gives the same bits, only the speed
// differs. Each kernel picks its version once, from simd_level(): the best
// level the processor and the operating system support.
//
// The environment variable QUORVINDEL_SIMD lowers that level, so that the
// tests can run every version on one machine:
//   QUORVINDEL_SIMD=baseline   the baseline instruction set (SSE2 on x86-64)
//   QUORVINDEL_SIMD=avx2       at most AVX2
//   QUORVINDEL_SIMD=avx512     at most AVX-512 (AVX512F with AVX2)
// It is read once, by the first dispatch (the rasterizer's, as the library
// loads), and selects code paths only, never results. Unset or empty, it
// leaves the best level. A level above what the processor supports is not
// forced (its instructions would end the process): the best supported level
// runs, and one line on standard error says so. An unrecognised value is
// ignored the same way, with its own line.
#pragma once

#include <cstdint>

namespace quorvindel::cpu {

enum class SimdLevel : std::uint8_t { Baseline = 0, Avx2 = 1, Avx512 = 2 };

inline constexpr const char* kSimdVariable = "QUORVINDEL_SIMD";

// "baseline", "avx2" or "avx512": the variable's value for the level.
const char* simd_level_name(SimdLevel level) noexcept;

// The best level this processor and operating system support.
SimdLevel supported_simd_level() noexcept;

// How a request was taken: honoured (or none was made), refused as
// unrecognised, or lowered to the supported level.
enum class SimdRequest : std::uint8_t { Honoured, Unrecognised, Unsupported };

struct SimdChoice {
    SimdLevel level;
    SimdRequest request;
};

// The level for the variable's value `request` (null when unset) on a
// processor that supports up to `supported`.
SimdChoice choose_simd_level(const char* request, SimdLevel supported) noexcept;

// The level the kernels use: choose_simd_level() of the variable and this
// processor, decided at the first call (which writes the note on standard
// error, if any) and the same for the life of the process.
SimdLevel simd_level() noexcept;

// The version of a kernel for simd_level(): the highest-level one that exists
// (a null pointer stands for a level the kernel has no version for) and is
// not above it. `baseline` must exist.
template <class Fn>
Fn pick(Fn baseline, Fn avx2, Fn avx512) noexcept {
    const SimdLevel level = simd_level();
    if (avx512 && level >= SimdLevel::Avx512) return avx512;
    if (avx2 && level >= SimdLevel::Avx2) return avx2;
    return baseline;
}

}  // namespace quorvindel::cpu
