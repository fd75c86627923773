// A hashed uniform grid over sphere centres, the candidate structure of the
// world's contact phase. Cells are at least as wide as the largest sum of two
// radii it serves, so two of its spheres that overlap sit in the same or in
// adjacent cells; a body is filed under one cell and can be moved at once
// when a push carries it into another.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvindel::world {

class PairGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Empties the grid and sets its cells: `cell` wide, counted from `origin`,
    // a hash table sized for `bodies` entries. False when the cell size cannot
    // place finite positions (zero, non-finite, or a reciprocal that is not
    // finite); the grid is then unusable.
    bool reset(double cell, const double origin[3], std::size_t bodies);

    // Cell key of a finite position. Cell coordinates are clamped to a range
    // of about a million cells per axis: clamping keeps neighbours neighbours,
    // so far-off bodies only share border cells.
    std::uint64_t key_of(double x, double y, double z) const {
        return coord(x - origin_[0]) | coord(y - origin_[1]) << kBits | coord(z - origin_[2]) << 2 * kBits;
    }

    // File body b (an index below the `bodies` of reset) under `key`; returns
    // true when that cell held no body before.
    bool insert(std::uint32_t b, std::uint64_t key);
    void remove(std::uint32_t b);
    // Refile b when its key changed.
    void move(std::uint32_t b, std::uint64_t key) {
        if (key_[b] == key) return;
        remove(b);
        insert(b, key);
    }
    std::uint64_t key(std::uint32_t b) const { return key_[b]; }

    // Appends every filed body above `after` whose cell is `key` or one of its
    // 26 neighbours, each once, in no particular order.
    void gather(std::uint64_t key, std::uint32_t after, std::vector<std::uint32_t>& out) const;

private:
    static constexpr int kBits = 21;
    // Clamped cell coordinates lie in [1, 2^21 - 2], so a neighbour's key is
    // the key plus or minus one unit of the axis, without carries.
    static constexpr double kLow = -1048574.0, kHigh = 1048573.0;

    std::uint64_t coord(double d) const {
        double u = d * inv_cell_;
        u = u < kLow ? kLow : (u > kHigh ? kHigh : u);
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(u)) + 1048575);
    }
    std::size_t bucket(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    double inv_cell_ = 1.0;
    double origin_[3] = {0.0, 0.0, 0.0};
    unsigned shift_ = 64;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> next_;
    std::vector<std::uint64_t> key_;
};

}  // namespace quorvindel::world
