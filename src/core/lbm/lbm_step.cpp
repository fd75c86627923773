// The D2Q9 step. Collision, lid and streaming run as one pass over the grid:
// each cell's post-collision populations are written straight to the cells
// they stream to (push), in the other buffer. That equals collide-then-pull
// because every destination is written exactly once and the source buffer is
// only read. The post-collision state itself is never kept between steps.
//
// Every value is computed with the operations, constants and summation order
// of the scalar BGK formulas below; runs of cells inside a row are computed
// four at a time with the same operations, so the bits do not depend on which
// path a cell takes.
// The packs never cross a non-inlined call, so GCC's note about the calling
// convention of 32-byte vectors on targets without AVX does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <cmath>

#include "core/lbm/lbm_simulation.hpp"
#include "core/lbm/simd_pack.hpp"

namespace quorvindel::lbm {

using namespace d2q9;

namespace {

constexpr auto kWall = static_cast<std::uint8_t>(LbmBoundary::NoSlipWall);

struct Rates {
    double omega;
    double one_minus_omega;
    double two_omega;
    double fx;
    double fy;
};

template <class V>
inline V broadcast(double s) {
    if constexpr (std::is_same_v<V, double>)
        return s;
    else
        return simd::splat(s);
}

// BGK collision of a cell (or a pack of cells) with populations f:
//   rho = f0 + ... + f8
//   u   = inv * sum_i c_i f_i + F / d,  inv = 1/rho (0 when rho <= 1e-15),
//                                       d = 2 omega max(rho, 1e-15)
//   post_i = omega feq_i(rho, u) + (1 - omega) f_i
// Without a body force the F / d shift is a signed zero and is skipped.
template <bool kForce, class V>
inline void collide(const V (&f)[kQ], const Rates& p, V (&post)[kQ]) {
    const V rho = f[0] + f[1] + f[2] + f[3] + f[4] + f[5] + f[6] + f[7] + f[8];
    V sx{};
    V sy{};
    // The moment sums keep their zero-weight terms: they turn an infinite
    // population into NaN exactly as the full sums do.
    simd::unroll<kQ>([&](auto i) {
        sx = sx + static_cast<double>(kCx[i]) * f[i];
        sy = sy + static_cast<double>(kCy[i]) * f[i];
    });
    const auto positive = rho > 1e-15;
    const V inv = simd::select(positive, 1.0 / rho, broadcast<V>(0.0));
    V ux = inv * sx;
    V uy = inv * sy;
    if constexpr (kForce) {
        const V d = p.two_omega * simd::select(positive, rho, broadcast<V>(1e-15));
        ux = ux + p.fx / d;
        uy = uy + p.fy / d;
    }
    const V usq = velocity_square(ux, uy);
    simd::unroll<kQ>([&](auto i) {
        const V feq = kWeight[i] * rho * equilibrium_factor<V>(i, ux, uy, usq);
        post[i] = p.omega * feq + p.one_minus_omega * f[i];
    });
}

// Source rows (direction planes of row y) and destination rows (row y + cy_i
// of plane i) of one grid row.
struct Row {
    const double* src[kQ];
    double* dst[kQ];
    const std::uint8_t* boundary;
    std::size_t width;
};

inline std::size_t wrap_x(std::size_t x, int cx, std::size_t width) {
    if (cx > 0) return x + 1 == width ? 0 : x + 1;
    if (cx < 0) return x == 0 ? width - 1 : x - 1;
    return x;
}

template <bool kForce>
inline void cell_scalar(const Row& row, std::size_t x, const Rates& p) {
    double f[kQ];
    double post[kQ];
    for (int i = 0; i < kQ; ++i) f[i] = row.src[i][x];
    if (row.boundary[x] == kWall) {
        for (int i = 0; i < kQ; ++i) post[i] = f[i];  // walls keep their populations
    } else {
        collide<kForce>(f, p, post);
    }
    for (int i = 0; i < kQ; ++i) row.dst[i][wrap_x(x, kCx[i], row.width)] = post[i];
}

template <bool kForce>
void row_step(const Row& row, const Rates& p) {
    const std::size_t w = row.width;
    if (w < 3) {
        for (std::size_t x = 0; x < w; ++x) cell_scalar<kForce>(row, x, p);
        return;
    }
    // The first and last cells stream across the periodic seam; every cell
    // in between streams within its row pair, so it can be packed.
    cell_scalar<kForce>(row, 0, p);
    std::size_t x = 1;
#if QV_LBM_PACKED
    for (; x + simd::kLanes <= w - 1; x += simd::kLanes) {
        simd::Pack f[kQ];
        simd::Pack post[kQ];
        for (int i = 0; i < kQ; ++i) f[i] = simd::load(row.src[i] + x);
        collide<kForce>(f, p, post);
        const std::uint8_t* b = row.boundary + x;
        if ((b[0] == kWall) | (b[1] == kWall) | (b[2] == kWall) | (b[3] == kWall)) {
            const simd::Mask wall = simd::bytes_equal(b, kWall);
            for (int i = 0; i < kQ; ++i) post[i] = simd::select(wall, f[i], post[i]);
        }
        simd::unroll<kQ>([&](auto i) { simd::store(row.dst[i] + x + kCx[i], post[i]); });
    }
#endif
    for (; x < w - 1; ++x) cell_scalar<kForce>(row, x, p);
    cell_scalar<kForce>(row, w - 1, p);
}

// The lid replaces the top row's collision result, walls included, by the
// equilibrium of the lid velocity at the cell's pre-collision density
// (at least 0.01).
void lid_row(const Row& row, const std::array<double, 2>& lid) {
    const double usq = velocity_square(lid[0], lid[1]);
    double factor[kQ];
    for (int i = 0; i < kQ; ++i) factor[i] = equilibrium_factor(i, lid[0], lid[1], usq);
    for (std::size_t x = 0; x < row.width; ++x) {
        double f[kQ];
        for (int i = 0; i < kQ; ++i) f[i] = row.src[i][x];
        const double rho = f[0] + f[1] + f[2] + f[3] + f[4] + f[5] + f[6] + f[7] + f[8];
        const double r = rho > 0.01 ? rho : 0.01;  // max ignoring NaN
        for (int i = 0; i < kQ; ++i) row.dst[i][wrap_x(x, kCx[i], row.width)] = kWeight[i] * r * factor[i];
    }
}

}  // namespace

void LbmSimulation::collide_and_stream() {
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t h = static_cast<std::size_t>(height_);
    const std::size_t n = cells_;
    const Rates p{omega_, 1.0 - omega_, 2.0 * omega_, body_force_[0], body_force_[1]};
    // A zero force shifts u by 0 / d, a signed zero, as long as d cannot be 0
    // or NaN; then the division is skipped.
    const bool skip_force =
        body_force_[0] == 0.0 && body_force_[1] == 0.0 && std::fabs(p.two_omega) >= 1e-290;
    const double* src = populations_.data();
    double* dst = next_.data();
    for (std::size_t y = 0; y < h; ++y) {
        Row row;
        row.width = w;
        row.boundary = boundary_.data() + y * w;
        for (int i = 0; i < kQ; ++i) {
            const std::size_t yd = kCy[i] > 0 ? (y + 1 == h ? 0 : y + 1) : kCy[i] < 0 ? (y == 0 ? h - 1 : y - 1) : y;
            row.src[i] = src + i * n + y * w;
            row.dst[i] = dst + i * n + yd * w;
        }
        if (lid_ && y == h - 1)
            lid_row(row, *lid_);
        else if (skip_force)
            row_step<false>(row, p);
        else
            row_step<true>(row, p);
    }
}

}  // namespace quorvindel::lbm
