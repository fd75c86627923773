#include "core/geometry/winding_number.hpp"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvindel::geometry {

using vec3::cross;
using vec3::dot;
using vec3::length;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// atan(r) / r on [-tan(pi/8), tan(pi/8)] as a polynomial in r^2 (least-squares
// fit; largest error of r * poly against atan is 4.2e-12).
constexpr double kAtanPoly[7] = {0.9999999998482031,  -0.3333332999122992,  0.1999978627209332,  -0.14279648401461234,
                                 0.11021714860304568, -0.08368934942438011, 0.045512821320360185};
// Bound on |atan2_close - atan2| per term, with room for the rounding of the
// reduction steps and the library's own error.
constexpr double kCloseError = 1e-10;

}  // namespace

WindingField::WindingField(const SimpleMesh& mesh) : count_(mesh.triangles.size()) {
    for (auto& c : corner_) c.reserve(count_);
    for (const auto& t : mesh.triangles)
        for (int v = 0; v < 3; ++v)
            for (int a = 0; a < 3; ++a) {
                const double x = mesh.vertices[t[v]][a];
                corner_[3 * v + a].push_back(x);
                if (!(std::fabs(x) <= 1e100)) bounded_ = false;
            }
}

double WindingField::winding_number(const Vec3& p) const {
    double w = 0.0;
    for (std::size_t t = 0; t < count_; ++t) {
        const Vec3 a{corner_[0][t] - p[0], corner_[1][t] - p[1], corner_[2][t] - p[2]};
        const Vec3 b{corner_[3][t] - p[0], corner_[4][t] - p[1], corner_[5][t] - p[2]};
        const Vec3 c{corner_[6][t] - p[0], corner_[7][t] - p[1], corner_[8][t] - p[2]};
        const double la = length(a);
        const double lb = length(b);
        const double lc = length(c);
        if (la < 1e-10 || lb < 1e-10 || lc < 1e-10) continue;
        const double num = dot(a, cross(b, c));
        const double den = la * lb * lc + dot(a, b) * lc + dot(b, c) * la + dot(a, c) * lb;
        w += std::atan2(num, den);
    }
    return w / kTwoPi;
}

#if defined(__SSE2__)

namespace {

inline __m128d blend(__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// atan2(y, x) of finite arguments within kCloseError, with the library's
// signed-zero branches: atan(min/max) (reduced by pi/4 above tan(pi/8)), then
// reflected into the octant of (x, y).
inline __m128d atan2_close(__m128d y, __m128d x) {
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d ay = _mm_andnot_pd(sign, y);
    const __m128d ax = _mm_andnot_pd(sign, x);
    const __m128d steep = _mm_cmpgt_pd(ay, ax);
    const __m128d hi = _mm_max_pd(ay, ax);
    const __m128d lo = _mm_min_pd(ay, ax);
    // r = lo / hi in [0, 1]; above tan(pi/8) use atan(r) = pi/4 + atan((r - 1)
    // / (r + 1)) = pi/4 + atan((lo - hi) / (lo + hi)). One division either way.
    const __m128d big = _mm_cmpgt_pd(lo, _mm_mul_pd(hi, _mm_set1_pd(0.41421356237309503)));
    const __m128d q = _mm_div_pd(blend(big, _mm_sub_pd(lo, hi), lo), blend(big, _mm_add_pd(lo, hi), hi));
    // 0 / 0 gives NaN; those lanes become 0.
    const __m128d r = _mm_and_pd(_mm_cmpneq_pd(hi, _mm_setzero_pd()), q);
    const __m128d base = _mm_and_pd(big, _mm_set1_pd(0.7853981633974483));
    // Estrin's scheme: a short dependency chain.
    const __m128d u = _mm_mul_pd(r, r);
    const __m128d u2 = _mm_mul_pd(u, u);
    const __m128d u4 = _mm_mul_pd(u2, u2);
    auto c = [](int i) { return _mm_set1_pd(kAtanPoly[i]); };
    const __m128d p01 = _mm_add_pd(c(0), _mm_mul_pd(c(1), u));
    const __m128d p23 = _mm_add_pd(c(2), _mm_mul_pd(c(3), u));
    const __m128d p45 = _mm_add_pd(c(4), _mm_mul_pd(c(5), u));
    const __m128d p46 = _mm_add_pd(p45, _mm_mul_pd(c(6), u2));
    const __m128d poly = _mm_add_pd(_mm_add_pd(p01, _mm_mul_pd(p23, u2)), _mm_mul_pd(p46, u4));
    __m128d a = _mm_add_pd(base, _mm_mul_pd(r, poly));
    a = blend(steep, _mm_sub_pd(_mm_set1_pd(1.5707963267948966), a), a);
    // Lanes whose x has its sign bit set (including -0).
    const __m128d x_negative =
        _mm_castsi128_pd(_mm_shuffle_epi32(_mm_srai_epi32(_mm_castpd_si128(x), 31), _MM_SHUFFLE(3, 3, 1, 1)));
    a = blend(x_negative, _mm_sub_pd(_mm_set1_pd(kPi), a), a);
    return _mm_or_pd(_mm_andnot_pd(sign, a), _mm_and_pd(sign, y));
}

inline __m128d length2(__m128d x, __m128d y, __m128d z) {
    return _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z)));
}
inline __m128d dot2(__m128d ax, __m128d ay, __m128d az, __m128d bx, __m128d by, __m128d bz) {
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(ax, bx), _mm_mul_pd(ay, by)), _mm_mul_pd(az, bz));
}

}  // namespace

bool WindingField::encloses(const Vec3& p) const {
    if (bounded_ && std::fabs(p[0]) <= 1e100 && std::fabs(p[1]) <= 1e100 && std::fabs(p[2]) <= 1e100) {
        // N and D are computed exactly as in winding_number (same operations
        // in the same order, two lanes at a time), so the same triangles are
        // skipped and only atan2 differs, by at most kCloseError per term.
        // Both sums round each addition by at most u * n pi. The flag asks
        // whether |sum| > pi, so a close sum farther than `margin` from pi
        // gives the exact sum's answer.
        const double n = static_cast<double>(count_);
        const double margin = n * kCloseError + n * n * kPi * 0x1p-52;
        const __m128d px = _mm_set1_pd(p[0]), py = _mm_set1_pd(p[1]), pz = _mm_set1_pd(p[2]);
        const __m128d tiny = _mm_set1_pd(1e-10);
        __m128d sum = _mm_setzero_pd();
        std::size_t t = 0;
        for (; t + 2 <= count_; t += 2) {
            const __m128d ax = _mm_sub_pd(_mm_loadu_pd(&corner_[0][t]), px);
            const __m128d ay = _mm_sub_pd(_mm_loadu_pd(&corner_[1][t]), py);
            const __m128d az = _mm_sub_pd(_mm_loadu_pd(&corner_[2][t]), pz);
            const __m128d bx = _mm_sub_pd(_mm_loadu_pd(&corner_[3][t]), px);
            const __m128d by = _mm_sub_pd(_mm_loadu_pd(&corner_[4][t]), py);
            const __m128d bz = _mm_sub_pd(_mm_loadu_pd(&corner_[5][t]), pz);
            const __m128d cx = _mm_sub_pd(_mm_loadu_pd(&corner_[6][t]), px);
            const __m128d cy = _mm_sub_pd(_mm_loadu_pd(&corner_[7][t]), py);
            const __m128d cz = _mm_sub_pd(_mm_loadu_pd(&corner_[8][t]), pz);
            const __m128d la = length2(ax, ay, az);
            const __m128d lb = length2(bx, by, bz);
            const __m128d lc = length2(cx, cy, cz);
            const __m128d skip =
                _mm_or_pd(_mm_or_pd(_mm_cmplt_pd(la, tiny), _mm_cmplt_pd(lb, tiny)), _mm_cmplt_pd(lc, tiny));
            // b x c
            const __m128d kx = _mm_sub_pd(_mm_mul_pd(by, cz), _mm_mul_pd(bz, cy));
            const __m128d ky = _mm_sub_pd(_mm_mul_pd(bz, cx), _mm_mul_pd(bx, cz));
            const __m128d kz = _mm_sub_pd(_mm_mul_pd(bx, cy), _mm_mul_pd(by, cx));
            const __m128d num = dot2(ax, ay, az, kx, ky, kz);
            __m128d den = _mm_mul_pd(_mm_mul_pd(la, lb), lc);
            den = _mm_add_pd(den, _mm_mul_pd(dot2(ax, ay, az, bx, by, bz), lc));
            den = _mm_add_pd(den, _mm_mul_pd(dot2(bx, by, bz, cx, cy, cz), la));
            den = _mm_add_pd(den, _mm_mul_pd(dot2(ax, ay, az, cx, cy, cz), lb));
            sum = _mm_add_pd(sum, _mm_andnot_pd(skip, atan2_close(num, den)));
        }
        double lanes[2];
        _mm_storeu_pd(lanes, sum);
        double s = lanes[0] + lanes[1];
        for (; t < count_; ++t) {
            const Vec3 a{corner_[0][t] - p[0], corner_[1][t] - p[1], corner_[2][t] - p[2]};
            const Vec3 b{corner_[3][t] - p[0], corner_[4][t] - p[1], corner_[5][t] - p[2]};
            const Vec3 c{corner_[6][t] - p[0], corner_[7][t] - p[1], corner_[8][t] - p[2]};
            const double la = length(a), lb = length(b), lc = length(c);
            if (la < 1e-10 || lb < 1e-10 || lc < 1e-10) continue;
            s += std::atan2(dot(a, cross(b, c)), la * lb * lc + dot(a, b) * lc + dot(b, c) * la + dot(a, c) * lb);
        }
        const double as = std::fabs(s);
        if (as > kPi + margin) return true;
        if (as < kPi - margin) return false;
    }
    return std::fabs(winding_number(p)) > 0.5;  // NaN compares false
}

#else

bool WindingField::encloses(const Vec3& p) const { return std::fabs(winding_number(p)) > 0.5; }

#endif

}  // namespace quorvindel::geometry
