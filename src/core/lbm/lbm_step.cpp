// The D2Q9 step. Collision, lid and streaming run as one pass over the grid:
// each cell's post-collision populations are written straight to the cells
// they stream to (push), in the other buffer. That equals collide-then-pull
// because every destination is written exactly once and the source buffer is
// only read. The post-collision state itself is never kept between steps.
//
// Every value is computed with the operations, constants and summation order
// of the scalar BGK formulas; runs of cells inside a row are computed several
// at a time with the same operations, so the bits do not depend on which
// path (or which CPU) computes a cell.

// The packs never cross a non-inlined call, so GCC's note about the calling
// convention of wide vectors on targets without them does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <cmath>

#include "core/lbm/lbm_simulation.hpp"
#include "core/lbm/row_kernels.hpp"
#include "core/lbm/simd_pack.hpp"

namespace quorvindel::lbm {

using namespace d2q9;

namespace {

struct Rates {
    double omega;
    double one_minus_omega;
    double two_omega;
    double fx;
    double fy;
};

// BGK collision of a cell (or a pack of cells) with populations f:
//   rho = f0 + ... + f8
//   u   = inv * sum_i c_i f_i + F / d,  inv = 1/rho (0 when rho <= 1e-15),
//                                       d = 2 omega max(rho, 1e-15)
//   post_i = omega feq_i(rho, u) + (1 - omega) f_i
//   feq_i  = w_i rho (1 + 3 cu + 4.5 cu cu - 1.5 |u|^2),  cu = c_i . u
// Without a body force the F / d shift is a signed zero and is skipped (the
// sign of a zero velocity cannot reach feq). Opposite directions share cu up
// to its sign, so 3 cu and 4.5 cu cu are formed once per pair; negation is
// exact, so both get the bits of their own evaluation.
struct D2q9Kernel {
    static constexpr int kQ = d2q9::kQ;
    static constexpr const int (&kCx)[kQ] = d2q9::kCx;
    using Rates = quorvindel::lbm::Rates;

    template <bool kForce, class V>
    QV_LBM_INLINE static void collide(const V (&f)[kQ], const Rates& p, V (&post)[kQ]) {
        const V rho = f[0] + f[1] + f[2] + f[3] + f[4] + f[5] + f[6] + f[7] + f[8];
        // The moment sums keep their zero-weight terms: they turn an infinite
        // population into NaN exactly as the full sums do.
        const V zero{};
        const V sx = zero + 0.0 * f[0] + f[1] + 0.0 * f[2] - f[3] + 0.0 * f[4] + f[5] - f[6] - f[7] + f[8];
        const V sy = zero + 0.0 * f[0] + 0.0 * f[1] + f[2] + 0.0 * f[3] - f[4] + f[5] + f[6] - f[7] - f[8];
        const auto positive = rho > 1e-15;
        const V inv = simd::select(positive, 1.0 / rho, zero);
        V ux = inv * sx;
        V uy = inv * sy;
        if constexpr (kForce) {
            const V d = p.two_omega * simd::select(positive, rho, simd::broadcast<V>(1e-15));
            ux = ux + p.fx / d;
            uy = uy + p.fy / d;
        }
        const V s = 1.5 * (ux * ux + uy * uy);
        const V zx = 0.0 * ux;  // the zero-weight terms of c_i . u
        const V zy = 0.0 * uy;
        auto relax = [&](int i, V w_rho, V factor) { post[i] = p.omega * (w_rho * factor) + p.one_minus_omega * f[i]; };
        auto pair = [&](int i, int j, V w_rho, V cu) {
            const V a = 3.0 * cu;
            const V q = 4.5 * cu * cu;
            relax(i, w_rho, 1.0 + a + q - s);
            relax(j, w_rho, 1.0 - a + q - s);
        };
        {
            const V cu = zx + zy;
            relax(0, kWeight[0] * rho, 1.0 + 3.0 * cu + 4.5 * cu * cu - s);
        }
        const V w_axis = kWeight[1] * rho;
        const V w_diag = kWeight[5] * rho;
        pair(1, 3, w_axis, ux + zy);
        pair(2, 4, w_axis, zx + uy);
        pair(5, 7, w_diag, ux + uy);
        pair(6, 8, w_diag, uy - ux);
    }
};

using Row = rows::Row<D2q9Kernel>;

// The lid replaces the top row's collision result, walls included, by the
// equilibrium of the lid velocity at the cell's pre-collision density
// (at least 0.01).
QV_LBM_INLINE void lid_row(const Row& row, const std::array<double, 2>& lid) {
    const double usq = velocity_square(lid[0], lid[1]);
    double factor[kQ];
    for (int i = 0; i < kQ; ++i) factor[i] = equilibrium_factor(i, lid[0], lid[1], usq);
    for (std::size_t x = 0; x < row.width; ++x) {
        double f[kQ];
        for (int i = 0; i < kQ; ++i) f[i] = row.src[i][x];
        const double rho = f[0] + f[1] + f[2] + f[3] + f[4] + f[5] + f[6] + f[7] + f[8];
        const double r = rho > 0.01 ? rho : 0.01;  // max ignoring NaN
        for (int i = 0; i < kQ; ++i) row.dst[i][rows::wrap(x, kCx[i], row.width)] = kWeight[i] * r * factor[i];
    }
}

struct Pass {
    const double* src;
    double* dst;
    const std::uint8_t* boundary;
    std::size_t width;
    std::size_t height;
    std::size_t pitch;                 // doubles from one row to the next
    std::size_t stride;                // doubles from one direction plane to the next
    const std::array<double, 2>* lid;  // null without a lid
    Rates rates;
    bool force;
    bool whole_line_rows;
    bool stream_stores;
};

template <int L, bool kForce, bool kStream>
QV_LBM_INLINE void fluid_row(const Pass& pass, const Row& row) {
    if (pass.whole_line_rows)
        rows::row_step_aligned<D2q9Kernel, L, kForce, kStream>(row, pass.rates);
    else
        rows::row_step<D2q9Kernel, L, kForce>(row, pass.rates);
}

template <int L, bool kForce, bool kStream>
QV_LBM_INLINE void all_rows(const Pass& pass) {
    const std::size_t w = pass.width;
    const std::size_t h = pass.height;
    const std::size_t n = pass.stride;
    for (std::size_t y = 0; y < h; ++y) {
        Row row;
        row.width = w;
        row.boundary = pass.boundary + y * w;
        const std::size_t up = y + 1 == h ? 0 : y + 1;
        const std::size_t down = y == 0 ? h - 1 : y - 1;
        for (int i = 0; i < kQ; ++i) {
            const std::size_t yd = kCy[i] > 0 ? up : kCy[i] < 0 ? down : y;
            row.src[i] = pass.src + i * n + y * pass.pitch;
            row.dst[i] = pass.dst + i * n + yd * pass.pitch;
        }
        if (pass.lid && y == h - 1)
            lid_row(row, *pass.lid);
        else
            fluid_row<L, kForce, kStream>(pass, row);
    }
    if constexpr (kStream) simd::store_fence();
}

template <int L>
QV_LBM_INLINE void all_rows(const Pass& pass) {
    if (pass.stream_stores) {
        if (pass.force)
            all_rows<L, true, true>(pass);
        else
            all_rows<L, false, true>(pass);
    } else {
        if (pass.force)
            all_rows<L, true, false>(pass);
        else
            all_rows<L, false, false>(pass);
    }
}

struct D2q9Grid {
    using Pass = quorvindel::lbm::Pass;
    template <int L>
    QV_LBM_INLINE static void all(const Pass& pass) {
        all_rows<L>(pass);
    }
};

}  // namespace

void LbmSimulation::collide_and_stream() {
    static const rows::PassFn<D2q9Grid> run_rows = rows::pick_pass<D2q9Grid>();
    Pass pass;
    pass.src = planes_.current();
    pass.dst = planes_.next();
    pass.pitch = planes_.pitch();
    pass.stride = planes_.stride();
    pass.whole_line_rows = planes_.whole_line_rows();
    pass.stream_stores = planes_.stream_stores();
    pass.boundary = boundary_.data();
    pass.width = static_cast<std::size_t>(width_);
    pass.height = static_cast<std::size_t>(height_);
    pass.lid = lid_ ? &*lid_ : nullptr;
    pass.rates = Rates{omega_, 1.0 - omega_, 2.0 * omega_, body_force_[0], body_force_[1]};
    // A zero force shifts u by 0 / d, a signed zero, as long as d cannot be 0
    // or NaN; then the division is skipped.
    pass.force = !(body_force_[0] == 0.0 && body_force_[1] == 0.0 && std::fabs(pass.rates.two_omega) >= 1e-290);
    run_rows(pass);
}

}  // namespace quorvindel::lbm
