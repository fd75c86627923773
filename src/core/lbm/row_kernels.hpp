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

// The post-collision populations of cell x (walls keep theirs).
template <class K, bool kForce>
QV_LBM_INLINE void collide_scalar(const Row<K>& row, std::size_t x, const typename K::Rates& p,
                                  double (&post)[K::kQ]) {
    double f[K::kQ];
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) f[i] = row.src[i][x];
    if (row.boundary[x] == kWall) {
#pragma GCC unroll 19
        for (int i = 0; i < K::kQ; ++i) post[i] = f[i];  // walls keep their populations
    } else {
        K::template collide<kForce>(f, p, post);
    }
}

template <class K, bool kForce>
QV_LBM_INLINE void cell_scalar(const Row<K>& row, std::size_t x, const typename K::Rates& p) {
    double post[K::kQ];
    collide_scalar<K, kForce>(row, x, p, post);
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) row.dst[i][wrap(x, K::kCx[i], row.width)] = post[i];
}

#if QV_LBM_PACKED
// The post-collision populations of the L cells from x on; `labels` holds
// their boundary labels.
template <class K, int L, bool kForce>
QV_LBM_INLINE void collide_packed(const Row<K>& row, std::size_t x, const std::uint8_t* labels,
                                  const typename K::Rates& p, simd::Pack<L> (&post)[K::kQ]) {
    using V = simd::Pack<L>;
    V f[K::kQ];
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) f[i] = simd::load<L>(row.src[i] + x);
    K::template collide<kForce>(f, p, post);
    bool any_wall = false;
    for (int k = 0; k < L; ++k) any_wall |= labels[k] == kWall;
    if (any_wall) {
        const simd::Mask<L> wall = simd::bytes_equal<L>(labels, kWall);
#pragma GCC unroll 19
        for (int i = 0; i < K::kQ; ++i) post[i] = simd::select(wall, f[i], post[i]);
    }
}
#endif

// L cells from x on, none of them on the periodic seam.
template <class K, int L, bool kForce>
QV_LBM_INLINE void cells_packed(const Row<K>& row, std::size_t x, const typename K::Rates& p) {
#if QV_LBM_PACKED
    simd::Pack<L> post[K::kQ];
    collide_packed<K, L, kForce>(row, x, row.boundary + x, p, post);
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

// The same row in whole packs from x = 0, for rows that start on a pack
// boundary in both buffers and have room for a whole last pack (the row
// pitch is a multiple of the pack). Every store writes one aligned pack: the
// directions along x land one cell off the computed packs, so their windows
// are slid together from the previous and the current pack, and the two
// windows that cross the periodic seam are written when the row is done.
// Lanes past the row end compute whatever the padding holds and land in the
// padding; no cell reads them. With kStream the stores bypass the caches.
template <int L, bool kStream>
QV_LBM_INLINE void put(double* p, simd::Pack<L> v) {
    if constexpr (kStream)
        simd::store_stream<L>(p, v);
    else
        simd::store<L>(p, v);
}

template <class K, int L, bool kForce, bool kStream>
QV_LBM_INLINE void row_step_aligned(const Row<K>& row, const typename K::Rates& p) {
#if QV_LBM_PACKED
    using V = simd::Pack<L>;
    const std::size_t w = row.width;
    const std::size_t last = (w - 1) / L * L;  // the pack holding cell w - 1
    V prev[K::kQ] = {};
    V first[K::kQ] = {};
    for (std::size_t x = 0; x <= last; x += L) {
        const std::uint8_t* labels = row.boundary + x;
        std::uint8_t tail[L] = {};  // labels of a last pack that reaches into the padding
        if (x + L > w) {
            for (std::size_t k = 0; k < w - x; ++k) tail[k] = labels[k];
            labels = tail;
        }
        V post[K::kQ];
        collide_packed<K, L, kForce>(row, x, labels, p, post);
#pragma GCC unroll 19
        for (int i = 0; i < K::kQ; ++i) {
            if (K::kCx[i] == 0) {
                put<L, kStream>(row.dst[i] + x, post[i]);
                continue;
            }
            if (x == 0)
                first[i] = post[i];
            else if (K::kCx[i] > 0)  // cells x - 1 ... x + L - 2
                put<L, kStream>(row.dst[i] + x, simd::slide<L - 1, L>(prev[i], post[i]));
            else  // cells x - L + 1 ... x
                put<L, kStream>(row.dst[i] + x - L, simd::slide<1, L>(prev[i], post[i]));
            prev[i] = post[i];
        }
    }
    // Across the seam: cell w - 1 moving in +x lands on cell 0, cell 0
    // moving in -x on cell w - 1 (lane j of the last window).
    const std::size_t j = w - 1 - last;
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) {
        if (K::kCx[i] > 0) {
            V window = simd::slide<L - 1, L>(prev[i], first[i]);
            window[0] = prev[i][j];
            put<L, kStream>(row.dst[i], window);
        } else if (K::kCx[i] < 0) {
            V window = simd::slide<1, L>(prev[i], first[i]);
            window[j] = first[i][0];
            put<L, kStream>(row.dst[i] + last, window);
        }
    }
#else
    row_step<K, L, kForce>(row, p);
#endif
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
