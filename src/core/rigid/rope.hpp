// A chain of point links hanging straight down from a root point.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/rigid/body.hpp"

namespace quorvindel::rigid {

// Construction failure; its text reaches Python as ValueError.
struct RopeError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

struct RopeLink {
    Vec3 position{};
    Vec3 previous_position{};
    double mass = 0.0;
    double radius = 0.0;
};

class Rope {
public:
    // Link i sits at root - (0, i·segment_length, 0). Throws RopeError for
    // fewer than 2 links or a mass <= 0 (NaN passes).
    Rope(const Vec3& root, std::uint64_t num_links, double segment_length, double mass_per_link);

    std::size_t link_count() const { return links_.size(); }
    std::vector<std::pair<Vec3, Vec3>> segments() const;
    double total_length() const;

private:
    std::vector<RopeLink> links_;
    double segment_length_ = 0.0;
};

}  // namespace quorvindel::rigid
