#include "core/world/pair_grid.hpp"

#include <cmath>

namespace quorvindel::world {

bool PairGrid::reset(double cell, const double origin[3], std::size_t bodies) {
    inv_cell_ = 1.0 / cell;
    if (!(cell > 0.0) || !std::isfinite(cell) || !std::isfinite(inv_cell_)) return false;
    for (int k = 0; k < 3; ++k) origin_[k] = origin[k];
    // A power of two at least twice the body count keeps buckets short.
    unsigned bits = 6;
    while ((std::size_t{1} << bits) < 2 * bodies) ++bits;
    shift_ = 64 - bits;
    head_.assign(std::size_t{1} << bits, kNone);
    next_.resize(bodies);
    key_.resize(bodies);
    return true;
}

bool PairGrid::insert(std::uint32_t b, std::uint64_t key) {
    std::uint32_t& head = head_[bucket(key)];
    bool fresh = true;
    for (std::uint32_t e = head; e != kNone; e = next_[e])
        if (key_[e] == key) {
            fresh = false;
            break;
        }
    key_[b] = key;
    next_[b] = head;
    head = b;
    return fresh;
}

void PairGrid::remove(std::uint32_t b) {
    std::uint32_t* link = &head_[bucket(key_[b])];
    while (*link != b) link = &next_[*link];
    *link = next_[b];
}

void PairGrid::gather(std::uint64_t key, std::uint32_t after, std::vector<std::uint32_t>& out) const {
    constexpr std::uint64_t ux = 1, uy = std::uint64_t{1} << kBits, uz = std::uint64_t{1} << 2 * kBits;
    for (std::uint64_t z = key - uz; z <= key + uz; z += uz)
        for (std::uint64_t y = z - uy; y <= z + uy; y += uy)
            for (std::uint64_t c = y - ux; c <= y + ux; c += ux)
                for (std::uint32_t e = head_[bucket(c)]; e != kNone; e = next_[e])
                    if (key_[e] == c && e > after) out.push_back(e);
}

}  // namespace quorvindel::world
