#include "core/lbm/population_planes.hpp"

#include <new>
#include <stdexcept>

#include "common/numeric.hpp"
#include "core/lbm/plane_layout.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvindel::lbm {

namespace {

constexpr std::size_t kHuge = 2u << 20;  // bytes of a huge page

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
    if (q <= 0 || q > kMaxLatticeQ) throw std::invalid_argument("unsupported lattice");
    if (width == 0 || rows == 0) return;
    width_ = width;
    const PlaneLayout layout = choose_plane_layout(q, width, rows, dst_rows);
    pitch_ = layout.pitch;
    stride_ = layout.stride;
    offset_[1] = layout.second;
    const std::size_t buffer = q * stride_;
    if (layout.second > static_cast<std::size_t>(-1) - buffer) throw std::length_error("LBM grid size is too large");
    const std::size_t total = layout.second + buffer;
    num::check_alloc(total, sizeof(double));
    // Measured on the development machine for both lattices: with up to about
    // 42 MB per buffer the next step still finds most lines in the last-level
    // cache and cached stores are faster; from about 58 MB streaming ones are.
    stream_ = whole_line_rows() && buffer * sizeof(double) > (std::size_t{48} << 20);
    storage_.assign(total, 0.0);
}

}  // namespace quorvindel::lbm
