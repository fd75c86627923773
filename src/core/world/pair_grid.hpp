// A uniform grid over sphere centres, the candidate structure of the world's
// contact phase. Cells are at least as wide as the largest sum of two radii
// it serves, so two of its spheres that overlap sit in the same or in
// adjacent cells; a body is filed under one cell and can be moved at once
// when a push carries it into another. The cells of a compact spread of
// bodies are one array (with a border layer); others are hashed.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvindel::world {

class PairGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Empties the grid and sets its cells: `cell` wide, counted from `lo`,
    // the least corner of the bodies, with `hi` the greatest, for `bodies`
    // entries. False when the cell size cannot place finite positions (zero,
    // non-finite, or a reciprocal that is not finite); the grid is then
    // unusable.
    bool reset(double cell, const double lo[3], const double hi[3], std::size_t bodies);

    // Cell key of a finite position. Cell coordinates are clamped to the
    // grid's range (the bodies' box, or about a million cells per axis when
    // hashed): clamping keeps neighbours neighbours, so bodies that leave
    // the range only share border cells.
    std::uint64_t key_of(double x, double y, double z) const {
        return coord(x, 0) + coord(y, 1) * stride_[1] + coord(z, 2) * stride_[2];
    }

    // File body b (an index below the `bodies` of reset) under `key`.
    void insert(std::uint32_t b, std::uint64_t key);
    // insert() for filling the grid after reset: returns how many bodies the
    // cell held before (filed bodies must not have moved in between).
    std::uint32_t insert_counting(std::uint32_t b, std::uint64_t key);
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
    // Clamped coordinates lie in [1, top_[k] + 1], so a neighbour's key is the
    // key plus or minus one stride, without carries.
    std::uint64_t coord(double v, int k) const {
        double u = (v - origin_[k]) * inv_cell_;
        u = u < 0.0 ? 0.0 : (u > top_[k] ? top_[k] : u);
        return static_cast<std::uint64_t>(u) + 1;
    }
    std::size_t bucket(std::uint64_t key) const {
        return dense_ ? static_cast<std::size_t>(key)
                      : static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    double inv_cell_ = 1.0;
    double origin_[3] = {0.0, 0.0, 0.0};
    double top_[3] = {0.0, 0.0, 0.0};  // largest cell coordinate per axis
    std::uint64_t stride_[3] = {1, 1, 1};
    bool dense_ = true;
    unsigned shift_ = 64;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> next_;
    std::vector<std::uint64_t> key_;
    std::vector<std::uint32_t> count_;  // bodies in the cell after each insert_counting
};

}  // namespace quorvindel::world
