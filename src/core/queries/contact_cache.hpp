// A persistent cache of contact manifolds keyed by unordered body pairs, with
// per-point impulse slots for warm starting a solver from step to step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::queries {

struct ContactPoint {
    Vec3 pos_a{};
    Vec3 pos_b{};
    Vec3 normal{};
    double depth = 0.0;
};

struct CachedContact {
    std::vector<ContactPoint> points;
    std::vector<double> normal_impulses;                  // one per point
    std::vector<std::array<double, 2>> tangent_impulses;  // two per point
    std::uint32_t a = 0, b = 0;                           // a <= b
    std::uint32_t age = 0;                                // begin_step calls since last update

    // Sum of the normal impulses in point order, starting from -0.0.
    double summed_normal_impulse() const;
};

class ContactCache {
public:
    explicit ContactCache(std::uint32_t max_ttl) : max_ttl_(max_ttl) {}

    // Registers or refreshes the pair; impulses restart at zero when the
    // number of points changes.
    void update_pair(std::uint32_t a, std::uint32_t b, std::vector<ContactPoint> points);
    void begin_step();
    // Drops the entries older than max_ttl; returns how many were dropped.
    std::size_t evict_stale();
    void remove(std::uint32_t a, std::uint32_t b);
    void clear();

    std::size_t entry_count() const { return entries_.size(); }
    bool is_empty() const { return entries_.empty(); }
    const std::vector<CachedContact>& entries() const { return entries_; }

    // (a, b, summed impulse) of the entry with the largest sum; ties go to the
    // later entry.
    std::optional<std::tuple<std::uint32_t, std::uint32_t, double>> highest_impact_pair() const;
    // "[[a,b,sum],...]" of the entries whose sum exceeds threshold.
    std::string pairs_above_impulse_threshold_json(double threshold) const;

private:
    static std::uint64_t key(std::uint32_t a, std::uint32_t b);
    void reindex();

    std::vector<CachedContact> entries_;                    // in order of first insertion
    std::unordered_map<std::uint64_t, std::size_t> index_;  // pair key -> entry position
    std::uint32_t max_ttl_;
};

}  // namespace quorvindel::queries
