// Small numeric helpers with spelled-out NaN behaviour, saturating conversions
// and size arithmetic that refuses to overflow.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace quorvindel::num {

// min/max that ignore a NaN operand (the other one wins; NaN only if both are).
inline double min_ignore_nan(double a, double b) { return std::fmin(a, b); }
inline double max_ignore_nan(double a, double b) { return std::fmax(a, b); }

// min/max that propagate a NaN from either operand.
inline double min_keep_nan(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return b < a ? b : a;
}
inline double max_keep_nan(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return b > a ? b : a;
}

// Sum in index order from 0.0 divided by the count; 0.0 for no values.
inline double mean_or_zero(std::span<const double> values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// min/max that read a NaN operand as zero.
inline double nan_as_zero(double v) { return std::isnan(v) ? 0.0 : v; }
inline double min_nan_as_zero(double a, double b) { return min_keep_nan(nan_as_zero(a), nan_as_zero(b)); }
inline double max_nan_as_zero(double a, double b) { return max_keep_nan(nan_as_zero(a), nan_as_zero(b)); }

// Float -> integer that truncates toward zero and saturates at the target's
// range; NaN becomes 0.
template <class Int>
Int saturating_cast(double v) {
    static_assert(std::is_integral_v<Int>);
    if (std::isnan(v)) return 0;
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    // 2^k boundaries are exact as doubles; hi itself may not be.
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<Int>(v);
}

// Unsigned arithmetic that wraps, for hashing.
inline std::uint64_t wrapping_mul(std::uint64_t a, std::uint64_t b) { return a * b; }
inline std::uint64_t wrapping_add(std::uint64_t a, std::uint64_t b) { return a + b; }

// Largest allocation we attempt: the smallest of the machine's physical
// memory (1 TiB when it cannot be read), the process's address-space and data
// rlimits and its cgroup's memory limit, read at the first call. Anything
// above raises MemoryError before memory is touched, instead of being
// zero-filled into the swap or the OOM killer.
std::uint64_t max_alloc_bytes();

// Product of element counts, refusing overflow: throws std::length_error
// ("{what} is too large"), which reaches Python as ValueError.
inline std::size_t checked_product(std::initializer_list<std::uint64_t> factors, const char* what = "size") {
    std::uint64_t p = 1;
    for (std::uint64_t f : factors) {
        if (f != 0 && p > std::numeric_limits<std::uint64_t>::max() / f)
            throw std::length_error(std::string(what) + " is too large");
        p *= f;
    }
    if (p > std::numeric_limits<std::size_t>::max()) throw std::length_error(std::string(what) + " is too large");
    return static_cast<std::size_t>(p);
}

// Checks that `count` elements of `elem_size` bytes can be allocated at all;
// throws std::bad_alloc (MemoryError) when not.
inline void check_alloc(std::uint64_t count, std::uint64_t elem_size) {
    if (elem_size != 0 && count > max_alloc_bytes() / elem_size) throw std::bad_alloc();
}

// checked_product + check_alloc in one call; returns the element count.
inline std::size_t checked_alloc_count(std::initializer_list<std::uint64_t> factors, std::uint64_t elem_size,
                                       const char* what = "size") {
    std::size_t n = checked_product(factors, what);
    check_alloc(n, elem_size);
    return n;
}

}  // namespace quorvindel::num
