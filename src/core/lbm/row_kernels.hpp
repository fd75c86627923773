// The row machinery shared by the D2Q9 and D3Q19 steps. A step runs over
// rows of cells along x; each cell's post-collision populations are written
// straight to the cells they stream to (push) in the other buffer, which
// equals collide-then-pull because every destination is written exactly once
// and the source buffer is only read.
//
// Runs of cells inside a row are computed several at a time (packs of L
// lanes) with the same operations as the scalar path, so the bits do not
// depend on which path (or which CPU) computes a cell.
//
// A lattice kernel K provides kQ, kCx (x components of its directions), a
// Rates type and K::collide<kForce>(f, rates, post) for V = double and packs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/lbm/lbm_boundary.hpp"
#include "core/lbm/simd_pack.hpp"

namespace quorvindel::lbm::rows {

inline constexpr auto kWall = static_cast<std::uint8_t>(LbmBoundary::NoSlipWall);

// Source rows (the direction planes of one row) and destination rows (the
// row each direction streams to, in its plane).
template <class K>
struct Row {
    const double* src[K::kQ];
    double* dst[K::kQ];
    const std::uint8_t* boundary;
    std::size_t width;
};

QV_LBM_INLINE std::size_t wrap(std::size_t v, int c, std::size_t size) {
    if (c > 0) return v + 1 == size ? 0 : v + 1;
    if (c < 0) return v == 0 ? size - 1 : v - 1;
    return v;
}

template <class K, bool kForce>
QV_LBM_INLINE void cell_scalar(const Row<K>& row, std::size_t x, const typename K::Rates& p) {
    double f[K::kQ];
    double post[K::kQ];
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) f[i] = row.src[i][x];
    if (row.boundary[x] == kWall) {
#pragma GCC unroll 19
        for (int i = 0; i < K::kQ; ++i) post[i] = f[i];  // walls keep their populations
    } else {
        K::template collide<kForce>(f, p, post);
    }
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) row.dst[i][wrap(x, K::kCx[i], row.width)] = post[i];
}

// L cells from x on, none of them on the periodic seam.
template <class K, int L, bool kForce>
QV_LBM_INLINE void cells_packed(const Row<K>& row, std::size_t x, const typename K::Rates& p) {
#if QV_LBM_PACKED
    using V = simd::Pack<L>;
    V f[K::kQ];
    V post[K::kQ];
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) f[i] = simd::load<L>(row.src[i] + x);
    K::template collide<kForce>(f, p, post);
    const std::uint8_t* b = row.boundary + x;
    bool any_wall = false;
    for (int k = 0; k < L; ++k) any_wall |= b[k] == kWall;
    if (any_wall) {
        const simd::Mask<L> wall = simd::bytes_equal<L>(b, kWall);
#pragma GCC unroll 19
        for (int i = 0; i < K::kQ; ++i) post[i] = simd::select(wall, f[i], post[i]);
    }
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) simd::store<L>(row.dst[i] + x + K::kCx[i], post[i]);
#else
    for (int k = 0; k < L; ++k) cell_scalar<K, kForce>(row, x + k, p);
#endif
}

template <class K, int L, bool kForce>
QV_LBM_INLINE void row_step(const Row<K>& row, const typename K::Rates& p) {
    const std::size_t w = row.width;
    if (w < 3) {
        for (std::size_t x = 0; x < w; ++x) cell_scalar<K, kForce>(row, x, p);
        return;
    }
    // The first and last cells stream across the periodic seam; every cell
    // in between streams within its destination rows, so it can be packed.
    cell_scalar<K, kForce>(row, 0, p);
    std::size_t x = 1;
    for (; x + L <= w - 1; x += L) cells_packed<K, L, kForce>(row, x, p);
    for (; x < w - 1; ++x) cell_scalar<K, kForce>(row, x, p);
    cell_scalar<K, kForce>(row, w - 1, p);
}

// Entry points per instruction set for a grid pass G (a type with G::Pass and
// an always-inlined G::all<L>(pass)): the same loops compiled for the vector
// width of each, chosen once at run time. The results are identical; only
// the speed differs.
template <class G>
using PassFn = void (*)(const typename G::Pass&);

#if QV_LBM_PACKED
template <class G>
[[gnu::flatten]] void pass_baseline(const typename G::Pass& pass) {
    G::template all<2>(pass);
}
#else
template <class G>
void pass_baseline(const typename G::Pass& pass) {
    G::template all<1>(pass);
}
#endif

#if QV_LBM_PACKED && defined(__x86_64__)
template <class G>
[[gnu::target("avx2"), gnu::flatten]] void pass_avx2(const typename G::Pass& pass) {
    G::template all<4>(pass);
}
template <class G>
[[gnu::target("avx512f"), gnu::flatten]] void pass_avx512(const typename G::Pass& pass) {
    G::template all<8>(pass);
}
#endif

template <class G>
PassFn<G> pick_pass() {
#if QV_LBM_PACKED && defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return pass_avx512<G>;
    if (__builtin_cpu_supports("avx2")) return pass_avx2<G>;
#endif
    return pass_baseline<G>;
}

}  // namespace quorvindel::lbm::rows
