// Length checks for caller-supplied arrays, shared by the constraint-family
// solvers. Every check runs before a call changes any state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace quorvindel::constraints {

// Raises ValueError "{name} is too short: needs at least {need} values, got {have}".
[[noreturn]] inline void throw_too_short(const char* name, std::uint64_t need, std::uint64_t have) {
    throw std::invalid_argument(std::string(name) + " is too short: needs at least " + std::to_string(need) +
                                " values, got " + std::to_string(have));
}

inline void require_length(const char* name, std::uint64_t need, std::uint64_t have) {
    if (have < need) throw_too_short(name, need, have);
}

// Number of values a flat row-major array must hold so that the indices
// i·stride + k exist for every i < rows and k < cols: (rows − 1)·stride + cols,
// or 0 when nothing is read. Saturates instead of wrapping.
inline std::uint64_t flat_extent(std::uint64_t rows, std::uint64_t stride, std::uint64_t cols) {
    if (rows == 0 || cols == 0) return 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t r = rows - 1;
    if (stride != 0 && r > kMax / stride) return kMax;
    const std::uint64_t base = r * stride;
    return base > kMax - cols ? kMax : base + cols;
}

// x clamped to [lo, hi] as min(hi, max(lo, x)): a NaN x stays NaN, a NaN bound
// is ignored, and inverted bounds give hi.
inline double clamp_keep_nan(double x, double lo, double hi) {
    if (x != x) return x;
    double m = (lo > x) ? lo : x;
    return (hi < m) ? hi : m;
}

}  // namespace quorvindel::constraints
