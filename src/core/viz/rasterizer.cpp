#include "core/viz/rasterizer.hpp"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "common/cpu_dispatch.hpp"
#include "common/interrupt.hpp"
#include "common/numeric.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QV_RASTER_AVX2 1
#endif

namespace quorvindel::viz {

namespace {

// A vertex's screen position (pixels, origin top-left), depth and lit colour.
struct ScreenVertex {
    double x, y, z;
    double r, g, b;  // the lit colour, rounded to single precision
};

// A channel value stored in single precision, read back as a double.
double to_single(double v) {
    volatile float f = static_cast<float>(v);
    return f;
}

// Where triangles draw: the image (row stride `width`) and a depth buffer
// covering the pixels from (x0, y0) on, with row stride `stride`.
struct Target {
    std::uint8_t* image;
    std::uint32_t width;
    double* depth;
    std::uint32_t x0, y0;
    std::size_t stride;
};

// A triangle that survived the bounding-box and area tests. zlo is below
// the depth computed at any pixel it covers (−∞ when no such bound is known).
struct Tri {
    std::uint32_t v[3];
    double area;
    std::uint32_t xmin, xmax, ymin, ymax;
    double zlo;
    double zsum;    // a.z + b.z + c.z, or 0 if not finite: only to choose the drawing order
    bool one_sign;  // covered pixels have edge values of the area's sign only
};

// Phong term with L = (1, 1, 1)/√3 and V = (0, 0, 1):
// I = clamp(0.15 + max(N·L, 0) + 0.4·max(R·V, 0)^16), R = 2(N·L)N − L.
double intensity(double nx, double ny, double nz) {
    constexpr double l = 0.5773502691896258;
    const double ndl = nx * l + ny * l + nz * l;
    const double rz = 2.0 * ndl * nz - l;  // R·V with V = (0, 0, 1)
    const double s1 = rz > 0.0 ? rz : 0.0;
    const double s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    return clamp01(0.15 + (ndl > 0.0 ? ndl : 0.0) + 0.4 * s16);
}

// min/max where a NaN operand loses (NaN only if both are), inlined; the
// sign of a zero result does not matter to the callers (pixel bounds and the
// fit scale).
inline double max_skip_nan(double a, double b) { return std::isnan(a) ? b : (b > a ? b : a); }
inline double min_skip_nan(double a, double b) { return std::isnan(a) ? b : (b < a ? b : a); }

std::uint32_t to_u32(double v) { return num::saturating_cast<std::uint32_t>(v); }

std::uint8_t to_byte(double c) { return num::saturating_cast<std::uint8_t>(255.0 * clamp01(c)); }

// One edge function e(px) = r − (cx − xa)·dy of a row, with cx = px + 0.5.
struct Edge {
    double r, xa, dy;
    double at(std::uint32_t px) const { return r - ((static_cast<double>(px) + 0.5) - xa) * dy; }
};

// The covered pixels of one row lie in two intervals: where all three edge
// values are ≥ 0 and where all are ≤ 0. With finite inputs each edge value
// is monotone in px (cx − xa, its product with the fixed dy and the
// difference all round monotonically), so each edge keeps a prefix or a
// suffix of the row for either sign. The interval ends are found by testing
// the predicate itself, starting from the estimated crossing
// cx = xa + r/dy, so the intervals hold exactly the pixels a pixel-by-pixel
// scan would accept.
struct Span {
    std::uint32_t lo, hi;
    bool any;
    void keep_from(std::uint32_t p) { lo = std::max(lo, p); }
    void keep_to(std::uint32_t p) { hi = std::min(hi, p); }
};

// Last px in [lo, hi] where a prefix-true predicate holds, searching from g.
template <class Pred>
bool last_true(Pred pred, std::uint32_t lo, std::uint32_t hi, std::uint32_t g, std::uint32_t& out) {
    if (pred(g)) {
        while (g < hi && pred(g + 1)) ++g;
        out = g;
        return true;
    }
    while (g > lo) {
        if (pred(--g)) {
            out = g;
            return true;
        }
    }
    return false;
}

// First px in [lo, hi] where a suffix-true predicate holds, searching from g.
template <class Pred>
bool first_true(Pred pred, std::uint32_t lo, std::uint32_t hi, std::uint32_t g, std::uint32_t& out) {
    if (pred(g)) {
        while (g > lo && pred(g - 1)) --g;
        out = g;
        return true;
    }
    while (g < hi) {
        if (pred(++g)) {
            out = g;
            return true;
        }
    }
    return false;
}

// pos_any and neg_any say which of the two intervals can hold pixels at all.
void row_spans(const Edge (&edges)[3], const double (&inv_dy)[3], std::uint32_t lo, std::uint32_t hi, bool pos_any,
               bool neg_any, Span& pos, Span& neg) {
    pos = {lo, hi, pos_any};
    neg = {lo, hi, neg_any};
    for (int k = 0; k < 3; ++k) {
        const Edge& e = edges[k];
        if (e.dy == 0.0) {  // constant along the row
            pos.any = pos.any && e.r >= 0.0;
            neg.any = neg.any && e.r <= 0.0;
            continue;
        }
        const double guess = std::floor(e.xa + e.r * inv_dy[k] - 0.5);
        std::uint32_t g = lo;
        if (guess > static_cast<double>(lo))
            g = guess < static_cast<double>(hi) ? static_cast<std::uint32_t>(guess) : hi;
        const auto ge = [&e](std::uint32_t px) { return e.at(px) >= 0.0; };
        const auto le = [&e](std::uint32_t px) { return e.at(px) <= 0.0; };
        std::uint32_t p = 0;
        if (e.dy > 0.0) {  // values fall along the row
            if (pos.any && (pos.any = last_true(ge, lo, hi, g, p))) pos.keep_to(p);
            if (neg.any && (neg.any = first_true(le, lo, hi, g, p))) neg.keep_from(p);
        } else {  // values rise along the row
            if (pos.any && (pos.any = first_true(ge, lo, hi, g, p))) pos.keep_from(p);
            if (neg.any && (neg.any = last_true(le, lo, hi, g, p))) neg.keep_to(p);
        }
    }
    pos.any = pos.any && pos.lo <= pos.hi;
    neg.any = neg.any && neg.lo <= neg.hi;
}

// A pixel takes a triangle's depth z when z < d, the depth it holds. Drawn
// in index order (ties = false) that leaves each pixel the first triangle of
// least depth. Drawn in reverse index order, a triangle must also take the
// pixel when z = d (ties = true), and the depth buffer starts one step below
// the largest double so that z = DBL_MAX never draws: the same pixels win.
struct Fill {
    const ScreenVertex& a;
    const ScreenVertex& b;
    const ScreenVertex& c;
    double area;
    const Target& t;
    bool ties;

    double* depth_row(std::uint32_t py) const { return t.depth + std::size_t(py - t.y0) * t.stride - t.x0; }
    std::uint8_t* image_row(std::uint32_t py) const { return t.image + 4 * (std::size_t(py) * t.width); }

    // Shades covered pixel px of row py when it passes the depth test.
    void pixel(std::uint32_t py, std::uint32_t px, double e0, double e1, double e2) const {
        const double w0 = e1 / area, w1 = e2 / area, w2 = e0 / area;
        const double z = w0 * a.z + w1 * b.z + w2 * c.z;
        double* d = depth_row(py) + px;
        if (!(z < *d || (ties && z == *d))) return;
        *d = z;
        std::uint8_t* p = image_row(py) + 4 * std::size_t(px);
        p[0] = to_byte(w0 * a.r + w1 * b.r + w2 * c.r);
        p[1] = to_byte(w0 * a.g + w1 * b.g + w2 * c.g);
        p[2] = to_byte(w0 * a.b + w1 * b.b + w2 * c.b);
        p[3] = 255;
    }
};

#if defined(QV_RASTER_AVX2)
// Four pixels per step for processors with AVX2 (chosen at run time): the
// same per-lane operations as Fill::pixel; lanes past hi are masked off, and
// the depth and colour stores are masked by the depth test. With Test, the
// pixels lo..hi are not known to be covered and each lane applies the
// edge-sign test itself.
// One colour channel of four pixels: c = w0·ca + w1·cb + w2·cc, then the
// byte of 255·clamp(c) with NaN as 0. max(c, 0) is 0 for NaN and −0 alike
// (both give byte 0), so the clamp takes two instructions.
__attribute__((target("avx2"), always_inline)) inline __m128i channel(__m256d w0, __m256d w1, __m256d w2, double ca,
                                                                      double cb, double cc) {
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    __m256d c =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(w0, _mm256_set1_pd(ca)), _mm256_mul_pd(w1, _mm256_set1_pd(cb))),
                      _mm256_mul_pd(w2, _mm256_set1_pd(cc)));
    c = _mm256_min_pd(_mm256_max_pd(c, zero), one);  // max_pd returns its second operand for NaN
    return _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_set1_pd(255.0), c));
}

template <bool Test>
__attribute__((target("avx2"))) void fill_span_avx2(const Fill& f, const Edge (&e)[3], std::uint32_t py,
                                                    std::uint32_t px, std::uint32_t hi) {
    double* const drow = f.depth_row(py);
    std::uint8_t* const irow = f.image_row(py);
    const __m256d area = _mm256_set1_pd(f.area);
    const __m256d half = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd();
    const __m256d r0 = _mm256_set1_pd(e[0].r), x0 = _mm256_set1_pd(e[0].xa), d0 = _mm256_set1_pd(e[0].dy);
    const __m256d r1 = _mm256_set1_pd(e[1].r), x1 = _mm256_set1_pd(e[1].xa), d1 = _mm256_set1_pd(e[1].dy);
    const __m256d r2 = _mm256_set1_pd(e[2].r), x2 = _mm256_set1_pd(e[2].xa), d2 = _mm256_set1_pd(e[2].dy);
    const __m256d az = _mm256_set1_pd(f.a.z), bz = _mm256_set1_pd(f.b.z), cz = _mm256_set1_pd(f.c.z);
    const __m256d lane = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256d last = _mm256_set1_pd(static_cast<double>(hi));
    const __m256d ties = _mm256_castsi256_pd(_mm256_set1_epi64x(f.ties ? -1 : 0));
    for (std::uint64_t p = px; p <= hi; p += 4) {
        const __m256d col = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(p)), lane);  // exact
        __m256d live = _mm256_cmp_pd(col, last, _CMP_LE_OQ);
        const __m256d cx = _mm256_add_pd(col, half);
        const __m256d e0 = _mm256_sub_pd(r0, _mm256_mul_pd(_mm256_sub_pd(cx, x0), d0));
        const __m256d e1 = _mm256_sub_pd(r1, _mm256_mul_pd(_mm256_sub_pd(cx, x1), d1));
        const __m256d e2 = _mm256_sub_pd(r2, _mm256_mul_pd(_mm256_sub_pd(cx, x2), d2));
        if constexpr (Test) {
            const __m256d ge =
                _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(e0, zero, _CMP_GE_OQ), _mm256_cmp_pd(e1, zero, _CMP_GE_OQ)),
                              _mm256_cmp_pd(e2, zero, _CMP_GE_OQ));
            const __m256d le =
                _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(e0, zero, _CMP_LE_OQ), _mm256_cmp_pd(e1, zero, _CMP_LE_OQ)),
                              _mm256_cmp_pd(e2, zero, _CMP_LE_OQ));
            live = _mm256_and_pd(live, _mm256_or_pd(ge, le));
            if (_mm256_movemask_pd(live) == 0) continue;
        }
        const __m256d w0 = _mm256_div_pd(e1, area), w1 = _mm256_div_pd(e2, area), w2 = _mm256_div_pd(e0, area);
        const __m256d z =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(w0, az), _mm256_mul_pd(w1, bz)), _mm256_mul_pd(w2, cz));
        double* dp = drow + p;
        const __m256d old = _mm256_maskload_pd(dp, _mm256_castpd_si256(live));
        const __m256d wins =
            _mm256_or_pd(_mm256_cmp_pd(z, old, _CMP_LT_OQ), _mm256_and_pd(ties, _mm256_cmp_pd(z, old, _CMP_EQ_OQ)));
        const __m256d pass = _mm256_and_pd(live, wins);  // false for NaN
        if (_mm256_movemask_pd(pass) == 0) continue;
        _mm256_maskstore_pd(dp, _mm256_castpd_si256(pass), z);
        const __m128i pix = _mm_or_si128(_mm_or_si128(alpha, channel(w0, w1, w2, f.a.r, f.b.r, f.c.r)),
                                         _mm_or_si128(_mm_slli_epi32(channel(w0, w1, w2, f.a.g, f.b.g, f.c.g), 8),
                                                      _mm_slli_epi32(channel(w0, w1, w2, f.a.b, f.b.b, f.c.b), 16)));
        const __m128i keep = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(pass), even));
        _mm_maskstore_epi32(reinterpret_cast<int*>(irow + 4 * p), keep, pix);
    }
}
#endif

// Shades the covered pixels lo..hi of row py. The SSE2 path does two pixels
// per step with the same IEEE operations in the same order as Fill::pixel
// (division, products and sums per lane), and replaces the depth-test branch
// by masked stores, so the image is bit-for-bit the scalar one.
void fill_span(const Fill& f, const Edge (&e)[3], std::uint32_t py, std::uint32_t lo, std::uint32_t hi) {
    std::uint32_t px = lo;
#if defined(QV_RASTER_AVX2)
    if (raster_use_avx2) return fill_span_avx2<false>(f, e, py, lo, hi);
#endif
#if defined(__SSE2__)
    double* const drow = f.depth_row(py);
    std::uint8_t* const irow = f.image_row(py);
    const __m128d area = _mm_set1_pd(f.area);
    const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    const __m128d k255 = _mm_set1_pd(255.0);
    const __m128d r0 = _mm_set1_pd(e[0].r), x0 = _mm_set1_pd(e[0].xa), d0 = _mm_set1_pd(e[0].dy);
    const __m128d r1 = _mm_set1_pd(e[1].r), x1 = _mm_set1_pd(e[1].xa), d1 = _mm_set1_pd(e[1].dy);
    const __m128d r2 = _mm_set1_pd(e[2].r), x2 = _mm_set1_pd(e[2].xa), d2 = _mm_set1_pd(e[2].dy);
    const __m128d az = _mm_set1_pd(f.a.z), bz = _mm_set1_pd(f.b.z), cz = _mm_set1_pd(f.c.z);
    const __m128d ch[3][3] = {
        {_mm_set1_pd(f.a.r), _mm_set1_pd(f.b.r), _mm_set1_pd(f.c.r)},
        {_mm_set1_pd(f.a.g), _mm_set1_pd(f.b.g), _mm_set1_pd(f.c.g)},
        {_mm_set1_pd(f.a.b), _mm_set1_pd(f.b.b), _mm_set1_pd(f.c.b)},
    };
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128d ties = _mm_castsi128_pd(_mm_set1_epi32(f.ties ? -1 : 0));
    for (; px < hi; px += 2) {
        const __m128d cx = _mm_add_pd(_mm_set_pd(double(px + 1), double(px)), half);
        const __m128d e0 = _mm_sub_pd(r0, _mm_mul_pd(_mm_sub_pd(cx, x0), d0));
        const __m128d e1 = _mm_sub_pd(r1, _mm_mul_pd(_mm_sub_pd(cx, x1), d1));
        const __m128d e2 = _mm_sub_pd(r2, _mm_mul_pd(_mm_sub_pd(cx, x2), d2));
        const __m128d w0 = _mm_div_pd(e1, area), w1 = _mm_div_pd(e2, area), w2 = _mm_div_pd(e0, area);
        const __m128d z = _mm_add_pd(_mm_add_pd(_mm_mul_pd(w0, az), _mm_mul_pd(w1, bz)), _mm_mul_pd(w2, cz));
        double* dp = drow + px;
        const __m128d old = _mm_loadu_pd(dp);
        const __m128d pass = _mm_or_pd(_mm_cmplt_pd(z, old), _mm_and_pd(ties, _mm_cmpeq_pd(z, old)));  // false for NaN
        if (_mm_movemask_pd(pass) == 0) continue;
        _mm_storeu_pd(dp, _mm_or_pd(_mm_and_pd(pass, z), _mm_andnot_pd(pass, old)));
        __m128i pix = alpha;
        for (int k = 0; k < 3; ++k) {
            __m128d c =
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(w0, ch[k][0]), _mm_mul_pd(w1, ch[k][1])), _mm_mul_pd(w2, ch[k][2]));
            // clamp01 keeping NaN, then 255·c truncated with NaN as 0
            c = _mm_andnot_pd(_mm_cmplt_pd(c, zero), c);
            const __m128d gt = _mm_cmpgt_pd(c, one);
            c = _mm_or_pd(_mm_and_pd(gt, one), _mm_andnot_pd(gt, c));
            c = _mm_mul_pd(k255, c);
            c = _mm_and_pd(_mm_cmpord_pd(c, c), c);
            pix = _mm_or_si128(pix, _mm_slli_epi32(_mm_cvttpd_epi32(c), 8 * k));
        }
        std::uint8_t* ip = irow + 4 * std::size_t(px);
        const __m128i keep = _mm_shuffle_epi32(_mm_castpd_si128(pass), _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ip));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(ip),
                         _mm_or_si128(_mm_and_si128(keep, pix), _mm_andnot_si128(keep, before)));
    }
#endif
    for (; px <= hi; ++px) f.pixel(py, px, e[0].at(px), e[1].at(px), e[2].at(px));
}

// Whether every depth in d[lo..hi] is below z, so that no pixel there can
// take a depth ≥ z (depths are never NaN).
bool all_below(const double* d, std::uint32_t lo, std::uint32_t hi, double z) {
    std::uint32_t px = lo;
#if defined(__SSE2__)
    const __m128d zz = _mm_set1_pd(z);
    for (; px + 7 <= hi; px += 8) {
        const __m128d m =
            _mm_or_pd(_mm_or_pd(_mm_cmpge_pd(_mm_loadu_pd(d + px), zz), _mm_cmpge_pd(_mm_loadu_pd(d + px + 2), zz)),
                      _mm_or_pd(_mm_cmpge_pd(_mm_loadu_pd(d + px + 4), zz),
                                _mm_cmpge_pd(_mm_loadu_pd(d + px + 6), zz)));
        if (_mm_movemask_pd(m)) return false;
    }
    for (; px < hi; px += 2)
        if (_mm_movemask_pd(_mm_cmpge_pd(_mm_loadu_pd(d + px), zz))) return false;
#endif
    for (; px <= hi; ++px)
        if (d[px] >= z) return false;
    return true;
}

// Rows narrower than this are tested pixel by pixel (four lanes at a time)
// rather than searched for their covered interval.
constexpr std::uint32_t kTestWidth = 16;

// Scans rows ymin..ymax, columns xmin..xmax of a triangle: pixel centres with
// all three edge values ≥ 0 or all ≤ 0 are covered (both windings, edges
// included). Any sub-rectangle of the bounding box gives the same pixels as
// the whole box restricted to it. A row whose depths are all below zlo, the
// triangle's least possible depth, cannot change and is skipped; with
// one_sign only pixels whose edge values have the area's sign are sought.
// With Avx2 the row loop calls the AVX2 kernels directly, so that compiled
// into one AVX2 function they need no call or set-up per row.
template <bool Avx2>
inline void fill_rows_with(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, double area, double zlo,
                           bool one_sign, std::uint32_t xmin, std::uint32_t xmax, std::uint32_t ymin,
                           std::uint32_t ymax, const Target& t, bool ties) {
    const Fill f{a, b, c, area, t, ties};
    const bool cull = zlo > -std::numeric_limits<double>::infinity();
    const double dx01 = b.x - a.x, dy01 = b.y - a.y;
    const double dx12 = c.x - b.x, dy12 = c.y - b.y;
    const double dx20 = a.x - c.x, dy20 = a.y - c.y;
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
                        std::isfinite(c.x) && std::isfinite(c.y);
    const bool spans = finite && xmax - xmin >= 8;
    // only to place the first guess of each search
    const double inv_dy[3] = {1.0 / dy01, 1.0 / dy12, 1.0 / dy20};
    for (std::uint32_t py = ymin; py <= ymax; ++py) {
        if (cull && all_below(f.depth_row(py), xmin, xmax, zlo)) continue;
        const double cy = static_cast<double>(py) + 0.5;
        const Edge edges[3] = {{(cy - a.y) * dx01, a.x, dy01},
                               {(cy - b.y) * dx12, b.x, dy12},
                               {(cy - c.y) * dx20, c.x, dy20}};
        const auto span = [&](std::uint32_t lo, std::uint32_t hi) {
#if defined(QV_RASTER_AVX2)
            if constexpr (Avx2) return fill_span_avx2<false>(f, edges, py, lo, hi);
#endif
            fill_span(f, edges, py, lo, hi);
        };
#if defined(QV_RASTER_AVX2)
        if (Avx2 && xmax - xmin < kTestWidth) {
            fill_span_avx2<true>(f, edges, py, xmin, xmax);
            continue;
        }
#endif
        if (!spans) {
            for (std::uint32_t px = xmin; px <= xmax; ++px) {
                const double e0 = edges[0].at(px), e1 = edges[1].at(px), e2 = edges[2].at(px);
                if ((e0 >= 0.0 && e1 >= 0.0 && e2 >= 0.0) || (e0 <= 0.0 && e1 <= 0.0 && e2 <= 0.0))
                    f.pixel(py, px, e0, e1, e2);
            }
            continue;
        }
        Span pos, neg;
        row_spans(edges, inv_dy, xmin, xmax, !one_sign || area > 0.0, !one_sign || area < 0.0, pos, neg);
        if (pos.any) span(pos.lo, pos.hi);
        if (neg.any) {
            // the all-≤ 0 pixels outside the all-≥ 0 interval (both hold only
            // where every edge value is zero)
            if (!pos.any || neg.hi < pos.lo || neg.lo > pos.hi) {
                span(neg.lo, neg.hi);
            } else {
                if (neg.lo < pos.lo) span(neg.lo, pos.lo - 1);
                if (neg.hi > pos.hi) span(pos.hi + 1, neg.hi);
            }
        }
    }
}

#if defined(QV_RASTER_AVX2)
__attribute__((target("avx2"), flatten)) void fill_rows_avx2(const ScreenVertex& a, const ScreenVertex& b,
                                                             const ScreenVertex& c, double area, double zlo,
                                                             bool one_sign, std::uint32_t xmin, std::uint32_t xmax,
                                                             std::uint32_t ymin, std::uint32_t ymax, const Target& t,
                                                             bool ties) {
    fill_rows_with<true>(a, b, c, area, zlo, one_sign, xmin, xmax, ymin, ymax, t, ties);
}
#endif

void fill_rows(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, double area, double zlo,
               bool one_sign, std::uint32_t xmin, std::uint32_t xmax, std::uint32_t ymin, std::uint32_t ymax,
               const Target& t, bool ties) {
#if defined(QV_RASTER_AVX2)
    if (raster_use_avx2) return fill_rows_avx2(a, b, c, area, zlo, one_sign, xmin, xmax, ymin, ymax, t, ties);
#endif
    fill_rows_with<false>(a, b, c, area, zlo, one_sign, xmin, xmax, ymin, ymax, t, ties);
}

constexpr std::uint32_t kTile = 64;

// What rounding error bounds tell about a triangle (extent w × h, doubled
// signed area `area`) at the pixels of its bounding box. Rounding moves each
// edge value there by at most ~8u·(w + 2)(h + 2) (u = 2⁻⁵³) from its exact
// value, and the area by less; while q = (w + 2)(h + 2)/|area| < 2²⁰ that is
// under 2⁻²⁸·|area|, so:
// - the exact edge values sum to the exact area, hence the computed ones are
//   never all of the sign opposite to the area's (or all zero): one_sign;
// - the weights e/area are barycentric up to ~16u·q each, and the depth
//   w0·a.z + w1·b.z + w2·c.z that Fill computes at a covered pixel is
//   ≥ min z − Z·(100u·q + 7u) with Z = max |z|. zlo uses a margin over 80
//   times that plus an absolute term for underflow (−∞ for huge or
//   non-finite depths).
// Slivers (q ≥ 2²⁰) and non-finite positions get neither.
struct Bounds {
    double zlo = -std::numeric_limits<double>::infinity();
    bool one_sign = false;
};

Bounds triangle_bounds(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, double w, double h,
                       double area) {
    Bounds r;
    for (double v : {a.x, a.y, b.x, b.y, c.x, c.y})
        if (!std::isfinite(v)) return r;
    const double q = (w + 2.0) * (h + 2.0) / std::fabs(area);
    if (!(q < 0x1p20)) return r;
    r.one_sign = true;
    const double zmax = std::max({std::fabs(a.z), std::fabs(b.z), std::fabs(c.z)});
    if (zmax <= 0x1p500) r.zlo = std::min({a.z, b.z, c.z}) - (zmax * 0x1p-40 * (q + 1.0) + 0x1p-500);
    return r;
}

// Whether to draw a list of triangles in reverse index order: when later
// triangles tend to lie nearer (smaller z), so that the nearest are drawn
// first and the rows of the others are skipped.
template <class At>
bool draw_reversed(At at, std::size_t n) {
    const double mid = 0.5 * static_cast<double>(n - 1);
    double s = 0.0;
    for (std::size_t k = 0; k < n; ++k) s += (static_cast<double>(k) - mid) * at(k).zsum;
    return s < 0.0;
}

}  // namespace

#if defined(QV_RASTER_AVX2)
bool raster_use_avx2 = cpu::simd_level() >= cpu::SimdLevel::Avx2;
#else
bool raster_use_avx2 = false;
#endif

std::size_t image_bytes(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    if (pixels >= (std::uint64_t{1} << 32)) throw std::length_error("image of 2^32 pixels or more is too large");
    // Four colour bytes and one double of depth per pixel.
    num::check_alloc(pixels, 4 + sizeof(double));
    return static_cast<std::size_t>(pixels * 4);
}

void render_mesh(const RenderInput& in, std::uint8_t* image) {
    const std::size_t pixels = std::size_t(in.width) * std::size_t(in.height);
    {  // the background, a block of pixels at a time
        std::uint8_t block[256];
        for (std::size_t k = 0; k < sizeof block; k += 4) std::memcpy(block + k, in.background.data(), 4);
        const std::size_t bytes = 4 * pixels;
        std::size_t k = 0;
        for (; k + sizeof block <= bytes; k += sizeof block) std::memcpy(image + k, block, sizeof block);
        std::memcpy(image + k, block, bytes - k);
    }

    const std::vector<double>& v = *in.vertices;
    const std::vector<double>& nrm = *in.normals;
    const std::vector<std::uint32_t>& idx = *in.indices;
    if (v.size() < 3 || in.width == 0 || in.height == 0 || idx.size() < 3) return;

    // Fit |x| and |y| of every group of at least two numbers into [−1, 1].
    double m = 0.0;
    for (std::size_t i = 0; i + 1 < v.size(); i += 3) {
        m = max_skip_nan(m, std::fabs(v[i]));
        m = max_skip_nan(m, std::fabs(v[i + 1]));
    }
    const double s = m < 1e-15 ? 1.0 : 1.0 / m;
    const double w = static_cast<double>(in.width);
    const double h = static_cast<double>(in.height);
    const std::size_t vcount = v.size() / 3;
    const bool mapped = in.scalars && in.colormap;

    auto screen = [&](std::size_t i) {
        ScreenVertex sv;
        sv.x = w * (v[3 * i] * s * 0.4 + 0.5);
        sv.y = h * (1.0 - (v[3 * i + 1] * s * 0.4 + 0.5));
        sv.z = v[3 * i + 2];
        double nx = 0.0, ny = 0.0, nz = 1.0;
        if (3 * i + 2 < nrm.size()) {
            nx = nrm[3 * i];
            ny = nrm[3 * i + 1];
            nz = nrm[3 * i + 2];
        }
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len < 1e-15) {
            nx = 0.0;
            ny = 0.0;
            nz = 1.0;
        } else {
            nx /= len;
            ny /= len;
            nz /= len;
        }
        std::array<double, 3> c = in.base_color;
        if (mapped) {
            const double sc = i < in.scalars->size() ? (*in.scalars)[i] : 0.0;
            const Rgba rgba = in.colormap->map_scalar(sc);
            c = {rgba[0], rgba[1], rgba[2]};
        }
        const double li = intensity(nx, ny, nz);
        sv.r = to_single(c[0] * li);
        sv.g = to_single(c[1] * li);
        sv.b = to_single(c[2] * li);
        return sv;
    };
    // A vertex record depends on the vertex alone: compute each once.
    std::vector<ScreenVertex> cache(vcount);
    std::vector<std::uint8_t> ready(vcount, 0);
    auto vertex = [&](std::uint32_t i) -> const ScreenVertex& {
        if (!ready[i]) {
            cache[i] = screen(i);
            ready[i] = 1;
        }
        return cache[i];
    };

    // Triangles in index order with their clipped bounding boxes; an
    // incomplete last triple, an index past the vertices, an empty box or an
    // area below 1e-8 drops the triangle.
    const std::uint32_t wmax = in.width - 1;
    const std::uint32_t hmax = in.height - 1;
    const std::size_t ntris = idx.size() / 3;
    std::vector<Tri> tris;
    tris.reserve(ntris);
    for (std::size_t t = 0; t < ntris; ++t) {
        const std::uint32_t i0 = idx[3 * t], i1 = idx[3 * t + 1], i2 = idx[3 * t + 2];
        if (i0 >= vcount || i1 >= vcount || i2 >= vcount) continue;
        const ScreenVertex &a = vertex(i0), &b = vertex(i1), &c = vertex(i2);
        const double minx = min_skip_nan(min_skip_nan(a.x, b.x), c.x);
        const double maxx = max_skip_nan(max_skip_nan(a.x, b.x), c.x);
        const double miny = min_skip_nan(min_skip_nan(a.y, b.y), c.y);
        const double maxy = max_skip_nan(max_skip_nan(a.y, b.y), c.y);
        const std::uint32_t xmin = to_u32(std::floor(max_skip_nan(minx, 0.0)));
        const std::uint32_t xmax = std::min(to_u32(std::ceil(maxx)), wmax);
        const std::uint32_t ymin = to_u32(std::floor(max_skip_nan(miny, 0.0)));
        const std::uint32_t ymax = std::min(to_u32(std::ceil(maxy)), hmax);
        if (xmin > xmax || ymin > ymax) continue;
        const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-8) continue;
        const double zsum = a.z + b.z + c.z;
        const Bounds bounds = triangle_bounds(a, b, c, maxx - minx, maxy - miny, area);
        tris.push_back({{i0, i1, i2},
                        area,
                        xmin,
                        xmax,
                        ymin,
                        ymax,
                        bounds.zlo,
                        std::isfinite(zsum) ? zsum : 0.0,
                        bounds.one_sign});
    }
    if (tris.empty()) return;

    // Each pixel sees the triangles that cover it in index order, whatever
    // else is drawn in between: so the image can be drawn tile by tile, each
    // tile with its own small depth buffer that stays in cache, giving the
    // same bytes as one pass over a whole-image depth buffer.
    const std::uint32_t tiles_x = (in.width + kTile - 1) / kTile;
    const std::uint32_t tiles_y = (in.height + kTile - 1) / kTile;
    const std::size_t ntiles = std::size_t(tiles_x) * tiles_y;
    std::uint64_t entries = 0;
    for (const Tri& t : tris)
        entries += std::uint64_t(t.xmax / kTile - t.xmin / kTile + 1) * (t.ymax / kTile - t.ymin / kTile + 1);
    // Bins are addressed with 32-bit offsets; when triangles span so many
    // tiles that binning would cost more than it saves, draw in one pass.
    const bool tiled = ntiles > 1 && entries <= 32 * std::uint64_t(tris.size()) + 65536 &&
                       entries < std::numeric_limits<std::uint32_t>::max();

    // Draws triangles at(0..n−1) clipped to columns x0..x1, rows y0..y1 of
    // target tt, whose depth buffer holds `count` values.
    auto draw = [&](auto at, std::size_t n, std::uint32_t x0, std::uint32_t x1, std::uint32_t y0, std::uint32_t y1,
                    const Target& tt, std::size_t count) {
        const bool rev = draw_reversed(at, n);
        const double far = std::numeric_limits<double>::max();
        std::fill_n(tt.depth, count, rev ? std::nextafter(far, 0.0) : far);
        for (std::size_t k = 0; k < n; ++k) {
            const Tri& t = at(rev ? n - 1 - k : k);
            // Ctrl-C ends the call between two triangles; the image is then
            // partly drawn and the caller's to discard.
            poll_interrupt(work_product(std::uint64_t{std::min(t.xmax, x1) - std::max(t.xmin, x0)} + 1,
                                        std::uint64_t{std::min(t.ymax, y1) - std::max(t.ymin, y0)} + 1));
            fill_rows(cache[t.v[0]], cache[t.v[1]], cache[t.v[2]], t.area, t.zlo, t.one_sign, std::max(t.xmin, x0),
                      std::min(t.xmax, x1), std::max(t.ymin, y0), std::min(t.ymax, y1), tt, rev);
        }
    };

    if (!tiled) {
        std::unique_ptr<double[]> depth(new double[pixels]);
        const Target whole{image, in.width, depth.get(), 0, 0, in.width};
        draw([&](std::size_t k) -> const Tri& { return tris[k]; }, tris.size(), 0, wmax, 0, hmax, whole, pixels);
        return;
    }

    // Bins of triangle numbers per tile, in index order (counting sort).
    std::vector<std::uint32_t> start(ntiles + 1, 0);
    for (const Tri& t : tris)
        for (std::uint32_t ty = t.ymin / kTile; ty <= t.ymax / kTile; ++ty)
            for (std::uint32_t tx = t.xmin / kTile; tx <= t.xmax / kTile; ++tx) ++start[ty * tiles_x + tx + 1];
    for (std::size_t k = 0; k < ntiles; ++k) start[k + 1] += start[k];
    std::vector<std::uint32_t> bins(static_cast<std::size_t>(entries));
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t n = 0; n < tris.size(); ++n) {
        const Tri& t = tris[n];
        for (std::uint32_t ty = t.ymin / kTile; ty <= t.ymax / kTile; ++ty)
            for (std::uint32_t tx = t.xmin / kTile; tx <= t.xmax / kTile; ++tx) bins[next[ty * tiles_x + tx]++] = n;
    }

    std::vector<double> depth(std::size_t(kTile) * kTile);
    for (std::uint32_t ty = 0; ty < tiles_y; ++ty) {
        for (std::uint32_t tx = 0; tx < tiles_x; ++tx) {
            const std::size_t k = std::size_t(ty) * tiles_x + tx;
            if (start[k] == start[k + 1]) continue;
            const std::uint32_t x0 = tx * kTile, y0 = ty * kTile;
            const std::uint32_t x1 = std::min(x0 + (kTile - 1), wmax), y1 = std::min(y0 + (kTile - 1), hmax);
            const Target tile{image, in.width, depth.data(), x0, y0, kTile};
            const std::uint32_t* bin = bins.data() + start[k];
            draw([&](std::size_t j) -> const Tri& { return tris[bin[j]]; }, start[k + 1] - start[k], x0, x1, y0, y1,
                 tile, depth.size());
        }
    }
}

}  // namespace quorvindel::viz
