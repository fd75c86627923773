#include "core/world/pair_grid.hpp"

#include <algorithm>
#include <cmath>

namespace quorvindel::world {

bool PairGrid::reset(double cell, const double lo[3], const double hi[3], std::size_t bodies) {
    inv_cell_ = 1.0 / cell;
    if (!(cell > 0.0) || !std::isfinite(cell) || !std::isfinite(inv_cell_)) return false;
    // One array of cells while the box needs at most this many per body.
    constexpr double kDenseCellsPerBody = 8.0;
    double cells = 1.0;
    for (int k = 0; k < 3; ++k) {
        origin_[k] = lo[k];
        top_[k] = std::floor(std::max(0.0, (hi[k] - lo[k]) * inv_cell_));
        cells *= top_[k] + 3.0;  // with a border layer on either side
    }
    dense_ = cells <= kDenseCellsPerBody * static_cast<double>(bodies) + 4096.0;
    if (dense_) {
        stride_[1] = static_cast<std::uint64_t>(top_[0]) + 3;
        stride_[2] = stride_[1] * (static_cast<std::uint64_t>(top_[1]) + 3);
        head_.assign(static_cast<std::size_t>(cells), kNone);
    } else {
        // About a million cells per axis, 21 bits of the key each, centred on
        // the box; a power of two at least twice the body count keeps the
        // buckets short.
        constexpr double kHalfRange = 1048573.0;
        for (int k = 0; k < 3; ++k) {
            origin_[k] = lo[k] + 0.5 * (hi[k] - lo[k]) - kHalfRange * cell;
            top_[k] = 2.0 * kHalfRange;
        }
        stride_[1] = std::uint64_t{1} << 21;
        stride_[2] = std::uint64_t{1} << 42;
        unsigned bits = 6;
        while ((std::size_t{1} << bits) < 2 * bodies) ++bits;
        shift_ = 64 - bits;
        head_.assign(std::size_t{1} << bits, kNone);
    }
    next_.resize(bodies);
    key_.resize(bodies);
    count_.resize(bodies);
    return true;
}

void PairGrid::insert(std::uint32_t b, std::uint64_t key) {
    std::uint32_t& head = head_[bucket(key)];
    key_[b] = key;
    next_[b] = head;
    head = b;
}

std::uint32_t PairGrid::insert_counting(std::uint32_t b, std::uint64_t key) {
    // The first body of the same cell down the bucket is the last one filed
    // there, and its count is the cell's.
    std::uint32_t before = 0;
    for (std::uint32_t e = head_[bucket(key)]; e != kNone; e = next_[e])
        if (key_[e] == key) {
            before = count_[e];
            break;
        }
    insert(b, key);
    count_[b] = before + 1;
    return before;
}

void PairGrid::remove(std::uint32_t b) {
    std::uint32_t* link = &head_[bucket(key_[b])];
    while (*link != b) link = &next_[*link];
    *link = next_[b];
}

void PairGrid::gather(std::uint64_t key, std::uint32_t after, std::vector<std::uint32_t>& out) const {
    const std::uint64_t sy = stride_[1], sz = stride_[2];
    for (std::uint64_t z = key - sz; z <= key + sz; z += sz)
        for (std::uint64_t y = z - sy; y <= z + sy; y += sy)
            for (std::uint64_t c = y - 1; c <= y + 1; ++c)
                for (std::uint32_t e = head_[bucket(c)]; e != kNone; e = next_[e])
                    if (key_[e] == c && e > after) out.push_back(e);
}

}  // namespace quorvindel::world
