// Neighbour lists of a particle cloud: for every particle i, the indices j
// (i itself included) whose squared distance |x_i - x_j|^2 passes the
// radius test, in ascending index order.
//
// Sums over these lists visit exactly the terms an all-pairs loop over
// j = 0 .. n-1 would add (the others contribute nothing), in the same order,
// so they give the same bits. The lists come from a uniform cell grid; for
// clouds the grid cannot bin (non-finite positions, a non-positive or
// non-finite radius, extents far beyond the radius, pathological crowding)
// the lists are not built and callers loop over all pairs instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvindel::sph {

using Vec3 = std::array<double, 3>;

inline double distance_squared(const Vec3& a, const Vec3& b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

class NeighborLists {
public:
    // Pairs with r^2 < radius2 (strict) or r^2 <= radius2 (inclusive).
    void build(const std::vector<Vec3>& positions, double radius2, bool inclusive);

    // False when build() fell back: every j is then a candidate.
    bool built() const { return built_; }

    // Indices of particle i's list (valid when built()).
    const std::uint32_t* begin(std::size_t i) const { return indices_.data() + start_[i]; }
    const std::uint32_t* end(std::size_t i) const { return indices_.data() + start_[i + 1]; }
    std::size_t size(std::size_t i) const { return start_[i + 1] - start_[i]; }

private:
    bool try_build(const std::vector<Vec3>& positions, double radius2, bool inclusive);

    bool built_ = false;
    std::vector<std::size_t> start_;
    std::vector<std::uint32_t> indices_;
    // Scratch kept between builds to avoid reallocating every step.
    std::vector<std::uint32_t> cell_of_;
    std::vector<std::uint32_t> cell_start_;
    std::vector<std::uint32_t> sorted_;
    std::vector<std::uint32_t> pair_i_;
    std::vector<std::uint32_t> pair_j_;
    std::vector<std::uint32_t> lower_count_;
};

// Calls f(j) for every candidate j of particle i in ascending order: the
// list when it was built, else every particle.
template <class F>
inline void for_each_candidate(const NeighborLists& lists, std::size_t i, std::size_t n, F&& f) {
    if (lists.built()) {
        for (const std::uint32_t* p = lists.begin(i); p != lists.end(i); ++p) f(static_cast<std::size_t>(*p));
    } else {
        for (std::size_t j = 0; j < n; ++j) f(j);
    }
}

}  // namespace quorvindel::sph
