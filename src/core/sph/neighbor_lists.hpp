// Neighbour lists of a particle cloud: for every particle i, the indices j
// whose squared distance |x_i - x_j|^2 passes the radius test, either all of
// them (i itself included) in no particular order, or those above i in
// ascending order.
//
// Sums over j in ascending order, as the all-pairs loops add them, follow
// from the second form: visiting a = 0 .. n-1 and adding the term of each
// pair a < b both to b's sum and to a's own running sum gives every sum its
// terms below it, then its own, then those above it, each in ascending
// order; the pairs that fail the test contribute nothing either way, so the
// sums have the same bits. The lists come from a uniform cell grid; for
// clouds the grid cannot bin (a non-positive or non-finite radius, extents
// beyond 2^20 radii, crowding that would make the lists quadratic in size,
// no particle at a finite position) they are not built and callers loop over
// all pairs instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::sph {

class NeighborLists {
public:
    enum class Partners { All, Above };

    // Pairs with r^2 < radius2 (strict) or r^2 <= radius2 (inclusive).
    void build(const std::vector<Vec3>& positions, double radius2, bool inclusive, Partners which);

    // False when build() fell back: every j is then a candidate.
    bool built() const { return built_; }

    // Particle i's list (valid when built()).
    const std::uint32_t* begin(std::size_t i) const { return indices_.data() + start_[i]; }
    const std::uint32_t* end(std::size_t i) const { return indices_.data() + start_[i + 1]; }
    std::size_t size(std::size_t i) const { return start_[i + 1] - start_[i]; }

private:
    bool try_build(const std::vector<Vec3>& positions, double radius2, bool inclusive, Partners which);

    bool built_ = false;
    // List i is indices_[start_[i] .. start_[i + 1]).
    std::vector<std::size_t> start_;
    std::vector<std::uint32_t> indices_;
    // Scratch kept between builds to avoid reallocating every step.
    std::vector<std::uint64_t> cell_of_;     // cell key of each particle
    std::vector<std::uint32_t> cell_start_;  // dense grids: first slot of each cell
    std::vector<std::uint64_t> sorted_key_;  // sparse grids: cell key of each slot
    std::vector<std::uint32_t> sorted_;      // particle index of each slot
    std::vector<double> sx_, sy_, sz_;
};

}  // namespace quorvindel::sph
