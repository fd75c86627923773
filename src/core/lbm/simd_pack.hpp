// Packs of L doubles processed together by the lattice kernels. Every
// operation is the plain IEEE operation lane by lane (no fused multiply-add,
// no reassociation), so a packed kernel gives the same bits as its scalar
// form, whatever the pack width. GCC and Clang vector extensions map a pack
// onto the SIMD registers of the target the calling function is compiled
// for; other compilers run the scalar kernels only (QV_LBM_PACKED 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__GNUC__) || defined(__clang__)
#define QV_LBM_PACKED 1
#define QV_LBM_INLINE [[gnu::always_inline]] inline
#else
#define QV_LBM_PACKED 0
#define QV_LBM_INLINE inline
#endif

namespace quorvindel::lbm::simd {

#if QV_LBM_PACKED
template <int L>
struct PackTypes {
    typedef double Pack __attribute__((vector_size(8 * L)));
    typedef std::int64_t Mask __attribute__((vector_size(8 * L)));
    // The same pack as a view of memory that also holds plain doubles.
    typedef double Slot __attribute__((vector_size(8 * L), may_alias));
};
template <int L>
using Pack = typename PackTypes<L>::Pack;
template <int L>
using Mask = typename PackTypes<L>::Mask;

template <int L>
QV_LBM_INLINE Pack<L> load(const double* p) {
    Pack<L> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <int L>
QV_LBM_INLINE void store(double* p, Pack<L> v) {
    std::memcpy(p, &v, sizeof v);
}
// A store that bypasses the caches (non-temporal): the line goes to memory
// without being read first. p must be aligned to the pack. The stores are
// weakly ordered; store_fence() orders them before anything that follows.
template <int L>
QV_LBM_INLINE void store_stream(double* p, Pack<L> v) {
    using Slot = typename PackTypes<L>::Slot;
#if defined(__clang__)
    __builtin_nontemporal_store(v, reinterpret_cast<Slot*>(p));
#elif defined(__x86_64__)
    // Written as assembly so that each width's instruction appears only in
    // code compiled for an instruction set that has it.
    if constexpr (L == 8) {
        asm volatile("vmovntpd %1, %0" : "=m"(*reinterpret_cast<Slot*>(p)) : "v"(v));
    } else if constexpr (L == 4) {
        asm volatile("vmovntpd %1, %0" : "=m"(*reinterpret_cast<Slot*>(p)) : "x"(v));
    } else if constexpr (L == 2) {
        asm volatile("movntpd %1, %0" : "=m"(*reinterpret_cast<Slot*>(p)) : "x"(v));
    } else {
        store<L>(p, v);
    }
#else
    store<L>(p, v);
#endif
}
QV_LBM_INLINE void store_fence() {
#if defined(__x86_64__)
    asm volatile("sfence" ::: "memory");
#endif
}
// Lanes S .. S + L - 1 of the concatenation of a and b (the last L - S lanes
// of a, then the first S lanes of b): the window S cells further along a run
// of which a and b are consecutive packs.
#if defined(__clang__)
template <int S, int L, std::size_t... K>
QV_LBM_INLINE Pack<L> slide_impl(Pack<L> a, Pack<L> b, std::index_sequence<K...>) {
    return __builtin_shufflevector(a, b, (S + static_cast<int>(K))...);
}
#else
template <int S, int L, std::size_t... K>
QV_LBM_INLINE Pack<L> slide_impl(Pack<L> a, Pack<L> b, std::index_sequence<K...>) {
    return __builtin_shuffle(a, b, Mask<L>{(S + static_cast<std::int64_t>(K))...});
}
#endif
template <int S, int L>
QV_LBM_INLINE Pack<L> slide(Pack<L> a, Pack<L> b) {
    return slide_impl<S, L>(a, b, std::make_index_sequence<L>{});
}
// Lane k of a where mask lane k is all ones, else of b (M, V: mask and pack
// of the same width).
template <class M, class V>
QV_LBM_INLINE V select(M m, V a, V b) {
    return reinterpret_cast<V>((reinterpret_cast<M>(a) & m) | (reinterpret_cast<M>(b) & ~m));
}
// Lanes whose byte equals `value`.
template <int L>
QV_LBM_INLINE Mask<L> bytes_equal(const std::uint8_t* b, std::uint8_t value) {
    Mask<L> m{};
    for (int k = 0; k < L; ++k) m[k] = b[k] == value ? -1 : 0;
    return m;
}
#endif

// The same interface on one double.
QV_LBM_INLINE double select(bool m, double a, double b) { return m ? a : b; }

// A value of type V (double or a pack) with every lane equal to s.
template <class V>
QV_LBM_INLINE V broadcast(double s) {
    if constexpr (std::is_same_v<V, double>) {
        return s;
    } else {
        V v{};
        for (std::size_t k = 0; k < sizeof(V) / sizeof(double); ++k) v[k] = s;
        return v;
    }
}

}  // namespace quorvindel::lbm::simd
