// The two population buffers of a lattice simulation (the current state and
// the one the next step writes), each a set of q direction planes of one
// double per cell, in a single allocation.
//
// Why the planes are not simply back to back: a step walks 2q row streams at
// once (q source rows, q destination rows). When the plane size is a multiple
// of 4 KiB (a power-of-two grid) every stream sits at the same offset within
// its page, so they all compete for the same few sets of the first-level
// cache and every load waits on a store to the same page offset. The planes
// therefore sit `stride` doubles apart, with `stride` a little above the cell
// count, and the second buffer is shifted against the first, both chosen so
// that the streams of either step direction fall on page offsets as far apart
// as possible. The padding holds no cell and is never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvindel::lbm {

// Allocates arrays of doubles aligned to a cache line; large ones are offered
// to the kernel for huge pages (fewer TLB misses on the many streams).
template <class T>
struct PlaneAllocator {
    using value_type = T;
    PlaneAllocator() = default;
    template <class U>
    PlaneAllocator(const PlaneAllocator<U>&) noexcept {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n) noexcept;
    template <class U>
    bool operator==(const PlaneAllocator<U>&) const noexcept {
        return true;
    }
};

void* allocate_planes(std::size_t bytes);
void free_planes(void* p) noexcept;

template <class T>
T* PlaneAllocator<T>::allocate(std::size_t n) {
    return static_cast<T*>(allocate_planes(n * sizeof(T)));
}
template <class T>
void PlaneAllocator<T>::deallocate(T* p, std::size_t) noexcept {
    free_planes(p);
}

class PopulationPlanes {
public:
    PopulationPlanes() = default;

    // q planes of `cells` doubles per buffer, every value set to 0.
    // `dst_row_shift[i]` is how far (in doubles, within a plane) the row that
    // direction i streams into lies from the source row. The caller has
    // checked that 2 q cells doubles can be held.
    PopulationPlanes(int q, std::size_t cells, const std::ptrdiff_t* dst_row_shift);

    std::size_t stride() const { return stride_; }
    double* current() { return storage_.data() + offset_[0]; }
    const double* current() const { return storage_.data() + offset_[0]; }
    double* next() { return storage_.data() + offset_[1]; }

    // The next buffer becomes the current one.
    void swap() { std::swap(offset_[0], offset_[1]); }

private:
    std::vector<double, PlaneAllocator<double>> storage_;
    std::size_t stride_ = 0;
    std::size_t offset_[2] = {0, 0};
};

}  // namespace quorvindel::lbm
