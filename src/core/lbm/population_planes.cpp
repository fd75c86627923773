#include "core/lbm/population_planes.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "common/numeric.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvindel::lbm {

namespace {

constexpr std::size_t kLine = 8;         // doubles per cache line
constexpr std::size_t kPage = 512;       // doubles per 4 KiB page
constexpr std::size_t kHuge = 2u << 20;  // bytes of a huge page
constexpr int kMaxQ = 32;

// How much the row streams of a pass crowd each other within the page: the
// pass reads the set starting at page offset `src` and writes the set
// starting at `dst`. Two streams closer than a cache line share first-level
// cache sets; a load close to a store also waits on it, so such pairs weigh
// more. 0 when every stream keeps a line to itself.
std::size_t crowding(int q, std::size_t stride, std::size_t src, std::size_t dst, const std::ptrdiff_t* dst_row_shift) {
    std::size_t pos[2 * kMaxQ] = {};  // offset * 2, + 1 for a destination
    int n = 0;
    for (int i = 0; i < q; ++i) {
        pos[n++] = (src + i * stride) % kPage * 2;
        const auto shift = static_cast<std::size_t>(dst_row_shift[i]);  // wraps like the address does
        pos[n++] = (dst + i * stride + shift) % kPage * 2 + 1;
    }
    std::sort(pos, pos + n);
    std::size_t cost = 0;
    for (int a = 0; a < n; ++a) {
        for (int k = 1; k < n; ++k) {
            const int b = (a + k) % n;
            const std::size_t d = (pos[b] / 2 + kPage - pos[a] / 2) % kPage;
            if (d >= kLine) break;
            cost += (kLine - d) * ((pos[a] & 1) != (pos[b] & 1) ? 4 : 1);
        }
    }
    return cost;
}

}  // namespace

namespace {
// Cache-line aligned always; buffers of several huge pages start on one.
std::size_t plane_alignment(std::size_t bytes) { return bytes >= 2 * kHuge ? kHuge : 64; }
}  // namespace

void* allocate_planes(std::size_t bytes) {
    const std::size_t align = plane_alignment(bytes);
    void* p = ::operator new(bytes, std::align_val_t(align));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (align == kHuge) madvise(p, bytes / kHuge * kHuge, MADV_HUGEPAGE);  // advice only; failure changes nothing
#endif
    return p;
}

void free_planes(void* p, std::size_t bytes) noexcept {
    ::operator delete(p, std::align_val_t(plane_alignment(bytes)));
}

PopulationPlanes::PopulationPlanes(int q, std::size_t width, std::size_t rows, const std::ptrdiff_t* dst_rows) {
    if (q <= 0 || q > kMaxQ) throw std::invalid_argument("unsupported lattice");
    if (width == 0 || rows == 0) return;
    width_ = width;
    const std::size_t line_width = (width + kLine - 1) / kLine * kLine;
    pitch_ = (line_width - width) * 8 <= width ? line_width : width;
    const std::size_t plane = num::checked_product({pitch_, rows}, "LBM grid size");
    const std::size_t base = (plane + kLine - 1) / kLine * kLine;
    std::ptrdiff_t shift[kMaxQ];
    for (int i = 0; i < q; ++i) shift[i] = dst_rows[i] * static_cast<std::ptrdiff_t>(pitch_);
    // Plane stride and shift of the second set in whole cache lines: the
    // shift tried over one page, the padding over 16 lines (wider padding
    // finds no better spread for any grid of a few rows or more); the least
    // crowding in both step directions wins, the least padding among equals.
    std::size_t best_cost = static_cast<std::size_t>(-1);
    std::size_t best_stride = base;
    std::size_t best_shift = 0;
    for (std::size_t pad = 0; pad < 16 * kLine && best_cost != 0; pad += kLine) {
        const std::size_t stride = base + pad;
        for (std::size_t sh = 0; sh < kPage && best_cost != 0; sh += kLine) {
            const std::size_t second = q * stride + sh;
            const std::size_t cost = crowding(q, stride, 0, second, shift) + crowding(q, stride, second, 0, shift);
            if (cost < best_cost) {
                best_cost = cost;
                best_stride = stride;
                best_shift = sh;
            }
        }
    }
    stride_ = best_stride;
    offset_[1] = num::checked_product({static_cast<std::uint64_t>(q), stride_}, "LBM grid size") + best_shift;
    const std::size_t total = offset_[1] + (offset_[1] - best_shift);
    num::check_alloc(total, sizeof(double));
    // Measured on the development machine for both lattices: with up to about
    // 42 MB per buffer the next step still finds most lines in the last-level
    // cache and cached stores are faster; from about 58 MB streaming ones are.
    stream_ = whole_line_rows() && offset_[1] * sizeof(double) > (std::size_t{48} << 20);
    storage_.assign(total, 0.0);
}

}  // namespace quorvindel::lbm
