// Warm-start cache: per ordered body pair, the impulses of the previous frame.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/constraints/pgs.hpp"

namespace quorvindel::constraints {

struct CachedImpulse {
    std::pair<std::uint32_t, std::uint32_t> key{};
    double lambda_n = 0.0;
    Vec2 lambda_t{};
    std::uint32_t age = 0;
};

struct WarmStart {
    using Key = std::pair<std::uint32_t, std::uint32_t>;

    // Entries in the order their keys were first stored; one per key.
    std::vector<CachedImpulse> cache;
    double aging_factor = 0.85;
    double quality_threshold = 0.5;
    std::uint32_t max_age = 3;

    // Overwrites the entry of `key` in place (age 0) or appends a new one.
    void store(Key key, double lambda_n, const Vec2& lambda_t);
    // The stored impulses scaled once by aging_factor, or nothing.
    std::optional<std::pair<double, Vec2>> retrieve(Key key) const;
    // Ages every entry by one and drops those older than max_age.
    void age_and_prune();
    void clear() { cache.clear(); }
};

}  // namespace quorvindel::constraints
