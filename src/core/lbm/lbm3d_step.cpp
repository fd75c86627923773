// The D3Q19 step: collision and push streaming in one pass over the rows of
// the grid (row_kernels.hpp), then bounce-back. Every value is computed with
// the operations, constants and summation order of the scalar BGK formulas.

// The packs never cross a non-inlined call, so GCC's note about the calling
// convention of wide vectors on targets without them does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <cmath>

#include "core/lbm/lbm3d_simulation.hpp"
#include "core/lbm/row_kernels.hpp"
#include "core/lbm/simd_pack.hpp"

namespace quorvindel::lbm {

using namespace d3q19;

namespace {

struct Rates {
    double omega;
    double one_minus_omega;
    double two_omega;
    double fx;
    double fy;
    double fz;
};

// Sum over i of c_i f_i in index order, starting from 0.0. A unit component
// adds or subtracts f_i exactly; a zero component still adds 0 * f_i, which
// turns an infinite population into NaN exactly as the full sum does.
template <const int (&kC)[kQ], class V>
QV_LBM_INLINE V moment(const V (&f)[kQ]) {
    V s{};
#pragma GCC unroll 19
    for (int i = 0; i < kQ; ++i) {
        if (kC[i] > 0)
            s = s + f[i];
        else if (kC[i] < 0)
            s = s - f[i];
        else
            s = s + 0.0 * f[i];
    }
    return s;
}

// BGK collision of a cell (or a pack of cells) with populations f:
//   rho = f0 + ... + f18
//   u   = inv * sum_i c_i f_i + F / d,  inv = 1/rho (0 when rho <= 1e-15),
//                                       d = 2 omega max(rho, 1e-15)
//   post_i = omega feq_i(rho, u) + (1 - omega) f_i
//   feq_i  = w_i rho (1 + 3 cu + 4.5 cu cu - 1.5 |u|^2),  cu = c_i . u
// Without a body force the F / d shift is a signed zero and is skipped (the
// sign of a zero velocity cannot reach feq). Opposite directions share cu up
// to its sign, so 3 cu and 4.5 cu cu are formed once per pair; negation is
// exact, so both get the bits of their own evaluation.
struct D3q19Kernel {
    static constexpr int kQ = d3q19::kQ;
    static constexpr const int (&kCx)[kQ] = d3q19::kCx;
    using Rates = quorvindel::lbm::Rates;

    template <bool kForce, class V>
    QV_LBM_INLINE static void collide(const V (&f)[kQ], const Rates& p, V (&post)[kQ]) {
        V rho = f[0];
#pragma GCC unroll 19
        for (int i = 1; i < kQ; ++i) rho = rho + f[i];
        const V sx = moment<kCx>(f);
        const V sy = moment<kCy>(f);
        const V sz = moment<kCz>(f);
        const V zero{};
        const auto positive = rho > 1e-15;
        const V inv = simd::select(positive, 1.0 / rho, zero);
        V ux = inv * sx;
        V uy = inv * sy;
        V uz = inv * sz;
        if constexpr (kForce) {
            const V d = p.two_omega * simd::select(positive, rho, simd::broadcast<V>(1e-15));
            ux = ux + p.fx / d;
            uy = uy + p.fy / d;
            uz = uz + p.fz / d;
        }
        const V s = 1.5 * (ux * ux + uy * uy + uz * uz);
        // The zero-weight terms of c_i . u.
        const V zx = 0.0 * ux;
        const V zy = 0.0 * uy;
        const V zz = 0.0 * uz;
        auto relax = [&](int i, V w_rho, V factor) { post[i] = p.omega * (w_rho * factor) + p.one_minus_omega * f[i]; };
        auto pair = [&](int i, int j, V w_rho, V cu) {
            const V a = 3.0 * cu;
            const V q = 4.5 * cu * cu;
            relax(i, w_rho, 1.0 + a + q - s);
            relax(j, w_rho, 1.0 - a + q - s);
        };
        {
            const V cu = zx + zy + zz;
            relax(0, kWeight[0] * rho, 1.0 + 3.0 * cu + 4.5 * cu * cu - s);
        }
        const V w_axis = kWeight[1] * rho;
        const V w_diag = kWeight[7] * rho;
        pair(1, 2, w_axis, ux + zy + zz);
        pair(3, 4, w_axis, zx + uy + zz);
        pair(5, 6, w_axis, zx + zy + uz);
        pair(7, 10, w_diag, ux + uy + zz);
        pair(8, 9, w_diag, uy - ux + zz);
        pair(11, 14, w_diag, ux + zy + uz);
        pair(12, 13, w_diag, zy - ux + uz);
        pair(15, 18, w_diag, zx + uy + uz);
        pair(16, 17, w_diag, zx - uy + uz);
    }
};

using Row = rows::Row<D3q19Kernel>;

struct Pass {
    const double* src;
    double* dst;
    const std::uint8_t* boundary;
    std::size_t nx;
    std::size_t ny;
    std::size_t nz;
    std::size_t pitch;   // doubles from one row to the next
    std::size_t stride;  // doubles from one direction plane to the next
    Rates rates;
    bool force;
    bool whole_line_rows;
    bool stream_stores;
};

template <int L, bool kForce, bool kStream>
QV_LBM_INLINE void all_rows(const Pass& pass) {
    const std::size_t nx = pass.nx;
    const std::size_t ny = pass.ny;
    const std::size_t nz = pass.nz;
    const std::size_t n = pass.stride;
    for (std::size_t z = 0; z < nz; ++z) {
        for (std::size_t y = 0; y < ny; ++y) {
            Row row;
            row.width = nx;
            const std::size_t r = y + ny * z;
            row.boundary = pass.boundary + r * nx;
            for (int i = 0; i < kQ; ++i) {
                const std::size_t yd = rows::wrap(y, kCy[i], ny);
                const std::size_t zd = rows::wrap(z, kCz[i], nz);
                row.src[i] = pass.src + i * n + r * pass.pitch;
                row.dst[i] = pass.dst + i * n + (yd + ny * zd) * pass.pitch;
            }
            if (pass.whole_line_rows)
                rows::row_step_aligned<D3q19Kernel, L, kForce, kStream>(row, pass.rates);
            else
                rows::row_step<D3q19Kernel, L, kForce>(row, pass.rates);
        }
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

struct D3q19Grid {
    using Pass = quorvindel::lbm::Pass;
    template <int L>
    QV_LBM_INLINE static void all(const Pass& pass) {
        all_rows<L>(pass);
    }
};

}  // namespace

void Lbm3dSimulation::collide_and_stream() {
    static const rows::PassFn<D3q19Grid> run_rows = rows::pick_pass<D3q19Grid>();
    Pass pass;
    pass.src = planes_.current();
    pass.dst = planes_.next();
    pass.pitch = planes_.pitch();
    pass.stride = planes_.stride();
    pass.whole_line_rows = planes_.whole_line_rows();
    pass.stream_stores = planes_.stream_stores();
    pass.boundary = boundary_.data();
    pass.nx = static_cast<std::size_t>(nx_);
    pass.ny = static_cast<std::size_t>(ny_);
    pass.nz = static_cast<std::size_t>(nz_);
    pass.rates = Rates{omega_, 1.0 - omega_, 2.0 * omega_, body_force_[0], body_force_[1], body_force_[2]};
    // A zero force shifts u by 0 / d, a signed zero, as long as d cannot be 0
    // or NaN; then the division is skipped.
    pass.force = !(body_force_[0] == 0.0 && body_force_[1] == 0.0 && body_force_[2] == 0.0 &&
                   std::fabs(pass.rates.two_omega) >= 1e-290);
    run_rows(pass);
}

}  // namespace quorvindel::lbm
