/*
 * Builds a rope as a vertical column of equal point links below a root, checking the inputs before
 * allocating. It reads the rope back as consecutive link pairs, and as the summed length of those
 * pairs.
 */
#include "core/rigid/rope.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::rigid {

Rope::Rope(const Vec3& root, std::uint64_t num_links, double segment_length, double mass_per_link)
    : segment_length_(segment_length) {
    if (num_links < 2) throw RopeError("rope requires at least 2 links");
    if (mass_per_link <= 0.0) throw RopeError("link 0 has non-positive mass");
    // Called with the 64-bit count before reserve narrows it to size_t.
    num::check_alloc(num_links, sizeof(RopeLink));
    links_.reserve(static_cast<std::size_t>(num_links));
    for (std::uint64_t i = 0; i < num_links; ++i) {
        RopeLink l;
        // Example: root (0, 5, 0), segment_length 2 and 3 links give y = 5, 3 and 1; a negative
        // length stacks the links upward.
        l.position = {root[0], root[1] - static_cast<double>(i) * segment_length, root[2]};
        l.previous_position = l.position;
        l.mass = mass_per_link;
        l.radius = 0.1 * segment_length;
        links_.push_back(l);
    }
}

std::vector<std::pair<Vec3, Vec3>> Rope::segments() const {
    std::vector<std::pair<Vec3, Vec3>> out;
    // The constructor guarantees at least 2 links, so size() - 1 cannot wrap.
    out.reserve(links_.size() - 1);
    for (std::size_t i = 0; i + 1 < links_.size(); ++i) out.emplace_back(links_[i].position, links_[i + 1].position);
    return out;
}

// Sums the Euclidean distances between neighbours, so for a fresh rope it is about (n - 1) ·
// |segment_length|.
double Rope::total_length() const {
    double sum = -0.0;
    for (std::size_t i = 0; i + 1 < links_.size(); ++i) {
        const Vec3& a = links_[i].position;
        const Vec3& b = links_[i + 1].position;
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        sum += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return sum;
}

}  // namespace quorvindel::rigid
