// Four doubles processed together by the lattice kernels. Every operation is
// the plain IEEE operation lane by lane (no fused multiply-add, no
// reassociation), so a packed kernel gives the same bits as its scalar form.
// GCC and Clang vector extensions map this onto whatever SIMD width the
// target has; other compilers run the scalar kernels only (QV_LBM_PACKED 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quorvindel::lbm::simd {

inline constexpr std::size_t kLanes = 4;

#if defined(__GNUC__) || defined(__clang__)
#define QV_LBM_PACKED 1
typedef double Pack __attribute__((vector_size(32)));
typedef std::int64_t Mask __attribute__((vector_size(32)));

inline Pack load(const double* p) {
    Pack v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(double* p, Pack v) { std::memcpy(p, &v, sizeof v); }
inline Pack splat(double s) { return Pack{s, s, s, s}; }
inline Pack select(Mask m, Pack a, Pack b) {
    return reinterpret_cast<Pack>((reinterpret_cast<Mask>(a) & m) | (reinterpret_cast<Mask>(b) & ~m));
}
// Lanes whose byte equals `value`.
inline Mask bytes_equal(const std::uint8_t* b, std::uint8_t value) {
    return Mask{b[0] == value ? -1 : 0, b[1] == value ? -1 : 0, b[2] == value ? -1 : 0,
                b[3] == value ? -1 : 0};
}
#else
#define QV_LBM_PACKED 0
#endif

// Scalar lane: the same interface on one double.
inline double select(bool m, double a, double b) { return m ? a : b; }

// Calls f(std::integral_constant<int, I>{}) for I = 0 .. N-1, unrolled.
template <int N, class F>
inline void unroll(F&& f) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f(std::integral_constant<int, I>{}), ...);
    }(std::make_integer_sequence<int, N>{});
}

}  // namespace quorvindel::lbm::simd
