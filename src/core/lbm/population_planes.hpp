// The two population buffers of a lattice simulation (the current state and
// the one the next step writes), each a set of q direction planes of one
// double per cell, in a single allocation.
//
// A plane holds its rows (runs of cells along x) `pitch` doubles apart; the
// padding cells at the end of a row belong to no cell. The planes sit
// `stride` doubles apart, a little more than a plane needs, and the second
// buffer is shifted against the first, so that the row streams of a step
// spread over the sets of every cache level (plane_layout.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvindel::lbm {

void* allocate_planes(std::size_t bytes);
void free_planes(void* p, std::size_t bytes) noexcept;

// Arrays aligned to a cache line; large ones are offered to the kernel for
// huge pages (fewer TLB misses over the many streams of a step).
template <class T>
struct PlaneAllocator {
    using value_type = T;
    PlaneAllocator() = default;
    template <class U>
    PlaneAllocator(const PlaneAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocate_planes(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { free_planes(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PlaneAllocator<U>&) const noexcept {
        return true;
    }
};

class PopulationPlanes {
public:
    PopulationPlanes() = default;

    // q planes of `rows` rows of `width` cells per buffer, every value 0.
    // `dst_rows[i]` is how many rows from its source row direction i streams
    // to. The caller has checked that 2 q width rows doubles can be held;
    // the padding may still exceed the memory (std::bad_alloc).
    PopulationPlanes(int q, std::size_t width, std::size_t rows, const std::ptrdiff_t* dst_rows);

    std::size_t pitch() const { return pitch_; }
    std::size_t stride() const { return stride_; }
    // Position within a plane of cell c = x + width * row.
    std::size_t slot(std::size_t c) const { return pitch_ == width_ ? c : c + c / width_ * (pitch_ - width_); }
    // Every row starts on a cache line and has room for whole packs up to
    // its last cell.
    bool whole_line_rows() const { return pitch_ % 8 == 0; }
    // The buffers are so much larger than the caches that the step writes
    // past them (each destination line is read only in the next step).
    bool stream_stores() const { return stream_; }

    double* current() { return storage_.data() + offset_[0]; }
    const double* current() const { return storage_.data() + offset_[0]; }
    double* next() { return storage_.data() + offset_[1]; }

    // The next buffer becomes the current one.
    void swap() { std::swap(offset_[0], offset_[1]); }

private:
    std::vector<double, PlaneAllocator<double>> storage_;
    std::size_t width_ = 0;
    std::size_t pitch_ = 0;
    std::size_t stride_ = 0;
    std::size_t offset_[2] = {0, 0};
    bool stream_ = false;
};

}  // namespace quorvindel::lbm
