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

#include "common/cpu_dispatch.hpp"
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
QV_LBM_INLINE void collide_scalar(const Row<K>& row, std::size_t x, const typename K::Rates& p, double (&post)[K::kQ]) {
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

// The same row in whole packs from x = 0, for rows that start on a cache
// line in both buffers and have room for a whole last line (the row pitch is
// a multiple of 8). Every store is an aligned pack: the directions along x
// land one cell off the computed packs, so their packs are slid together
// from neighbouring packs; the +x run that starts at the seam and the -x run
// that ends there are written when the row is done, the other -x runs one
// run late. Lanes past the row end compute whatever the padding holds and
// land in the padding; no cell reads them.
//
// With streaming stores (kStreamRequested) the stores bypass the caches, and
// a run is a whole cache line written by consecutive stores: a line written
// in pieces between other lines' stores would go to memory in pieces.
template <int L, bool kStream>
QV_LBM_INLINE void put(double* p, simd::Pack<L> v) {
    if constexpr (kStream)
        simd::store_stream<L>(p, v);
    else
        simd::store<L>(p, v);
}

template <class K, int L, bool kForce, bool kStreamRequested>
QV_LBM_INLINE void row_step_aligned(const Row<K>& row, const typename K::Rates& p) {
#if QV_LBM_PACKED
    using V = simd::Pack<L>;
    // Packs of two doubles would need four packs per direction and line in
    // flight, more than the registers hold: there cached stores are faster.
    constexpr bool kStream = kStreamRequested && L >= 4;
    constexpr int P = kStream ? 8 / L : 1;  // packs per line written at once
    constexpr std::size_t LW = P * L;
    const std::size_t w = row.width;
    const std::size_t last = (w - 1) / LW * LW;  // the run holding cell w - 1
    V first[P][K::kQ] = {};                      // the row's first run
    V prev[P][K::kQ] = {};                       // the run before the current one
    for (std::size_t x = 0; x <= last; x += LW) {
        V post[P][K::kQ];
        for (int m = 0; m < P; ++m) {
            const std::size_t xm = x + m * L;
            const std::uint8_t* labels = row.boundary + xm;
            std::uint8_t tail[L] = {};  // labels of a pack that reaches into the padding
            if (xm + L > w) {
                for (std::size_t k = 0; xm + k < w; ++k) tail[k] = labels[k];
                labels = tail;
            }
            collide_packed<K, L, kForce>(row, xm, labels, p, post[m]);
        }
#pragma GCC unroll 19
        for (int i = 0; i < K::kQ; ++i) {
            double* d = row.dst[i];
            if (K::kCx[i] == 0) {
                for (int m = 0; m < P; ++m) put<L, kStream>(d + x + m * L, post[m][i]);
            } else if (x != 0) {
                if (K::kCx[i] > 0) {  // cells x - 1 ... x + LW - 2 to run x
                    for (int m = 0; m < P; ++m) {
                        const V& before = m ? post[m - 1][i] : prev[P - 1][i];
                        put<L, kStream>(d + x + m * L, simd::slide<L - 1, L>(before, post[m][i]));
                    }
                } else {  // cells x - LW + 1 ... x to run x - LW
                    for (int m = 0; m < P; ++m) {
                        const V& after = m + 1 < P ? prev[m + 1][i] : post[0][i];
                        put<L, kStream>(d + x - LW + m * L, simd::slide<1, L>(prev[m][i], after));
                    }
                }
            }
        }
#pragma GCC unroll 19
        for (int i = 0; i < K::kQ; ++i) {
            if (K::kCx[i] == 0) continue;
            for (int m = 0; m < P; ++m) {
                if (x == 0) first[m][i] = post[m][i];
                prev[m][i] = post[m][i];
            }
        }
    }
    // Across the seam: cell w - 1 moving in +x lands on cell 0, cell 0
    // moving in -x on cell w - 1 (lane j of pack mj of the last run).
    const std::size_t mj = (w - 1 - last) / L;
    const std::size_t j = (w - 1 - last) % L;
#pragma GCC unroll 19
    for (int i = 0; i < K::kQ; ++i) {
        double* d = row.dst[i];
        if (K::kCx[i] > 0) {
            for (int m = 0; m < P; ++m) {
                V window = simd::slide<L - 1, L>(m ? first[m - 1][i] : prev[P - 1][i], first[m][i]);
                if (m == 0) window[0] = prev[mj][i][j];
                put<L, kStream>(d + m * L, window);
            }
        } else if (K::kCx[i] < 0) {
            for (int m = 0; m < P; ++m) {
                V window = simd::slide<1, L>(prev[m][i], m + 1 < P ? prev[m + 1][i] : first[0][i]);
                if (static_cast<std::size_t>(m) == mj) window[j] = first[0][i][0];
                put<L, kStream>(d + last + m * L, window);
            }
        }
    }
#else
    row_step<K, L, kForce>(row, p);
#endif
}

// Entry points per instruction set for a grid pass G (a type with G::Pass and
// an always-inlined G::all<L>(pass)): the same loops compiled for the vector
// width of each, chosen once at run time (common/cpu_dispatch.hpp). The
// results are identical; only the speed differs.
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
    return cpu::pick<PassFn<G>>(pass_baseline<G>, pass_avx2<G>, pass_avx512<G>);
#else
    return pass_baseline<G>;
#endif
}

}  // namespace quorvindel::lbm::rows
