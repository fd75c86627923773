/*
 * Keeps one entry per unordered body pair in a vector, plus a hash index from the pair key to the
 * entry's position. update_pair either refreshes an entry in place or appends a new one.
 * begin_step ages every entry, and evict_stale or remove erase entries, after which the index is
 * rebuilt because erasing shifts positions. The queries scan entries in insertion order.
 */
#include "core/queries/contact_cache.hpp"

#include <algorithm>

#include "common/json_writer.hpp"

namespace quorvindel::queries {

double CachedContact::summed_normal_impulse() const {
    double sum = -0.0;
    for (double v : normal_impulses) sum += v;
    return sum;
}

std::uint64_t ContactCache::key(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t lo = std::min(a, b), hi = std::max(a, b);
    // The smaller id goes in the high half, so (7, 3) and (3, 7) both give (3 << 32) | 7.
    return (std::uint64_t{lo} << 32) | hi;
}

void ContactCache::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_[key(entries_[i].a, entries_[i].b)] = i;
}

void ContactCache::update_pair(std::uint32_t a, std::uint32_t b, std::vector<ContactPoint> points) {
    const std::size_t n = points.size();
    const auto found = index_.find(key(a, b));
    if (found != index_.end()) {
        CachedContact& e = entries_[found->second];
        // When the point count is unchanged, the stored impulses are kept for warm starting;
        // otherwise they are reset to zero.
        if (e.points.size() != n) {
            e.normal_impulses.assign(n, 0.0);
            e.tangent_impulses.assign(n, {0.0, 0.0});
        }
        e.points = std::move(points);
        e.age = 0;
        return;
    }
    CachedContact e;
    e.points = std::move(points);
    e.normal_impulses.assign(n, 0.0);
    e.tangent_impulses.assign(n, {0.0, 0.0});
    e.a = std::min(a, b);
    e.b = std::max(a, b);
    // The index takes entries_.size() before the push, which is exactly the position the new entry
    // lands at.
    index_.emplace(key(a, b), entries_.size());
    entries_.push_back(std::move(e));
}

void ContactCache::begin_step() {
    for (CachedContact& e : entries_) ++e.age;  // unsigned: wraps at 2^32
}

std::size_t ContactCache::evict_stale() {
    const std::size_t before = entries_.size();
    // The comparison is strict: with max_ttl 2, an entry survives two begin_step calls and is
    // dropped by an evict after the third.
    std::erase_if(entries_, [&](const CachedContact& e) { return e.age > max_ttl_; });
    const std::size_t dropped = before - entries_.size();
    // Erasing moves later entries down, so the stored positions are stale; the index is rebuilt
    // only if something was dropped.
    if (dropped) reindex();
    return dropped;
}

void ContactCache::remove(std::uint32_t a, std::uint32_t b) {
    const auto found = index_.find(key(a, b));
    if (found == index_.end()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(found->second));
    reindex();
}

void ContactCache::clear() {
    entries_.clear();
    index_.clear();
}

std::optional<std::tuple<std::uint32_t, std::uint32_t, double>> ContactCache::highest_impact_pair() const {
    if (entries_.empty()) return std::nullopt;
    const CachedContact* best = &entries_.front();
    double best_sum = best->summed_normal_impulse();
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const double sum = entries_[i].summed_normal_impulse();
        // Written as a negated comparison, this makes ties go to the later entry, and a NaN on
        // either side also replaces the current best.
        if (!(best_sum > sum)) {
            best = &entries_[i];
            best_sum = sum;
        }
    }
    return std::tuple{best->a, best->b, best_sum};
}

// [[a, b, summed normal impulse], ...] with the sum in the plain number form.
std::string ContactCache::pairs_above_impulse_threshold_json(double threshold) const {
    JsonWriter w;
    w.begin_array();
    for (const CachedContact& e : entries_) {
        const double sum = e.summed_normal_impulse();
        if (sum > threshold) w.begin_array().u64(e.a).u64(e.b).plain(sum).end_array();
    }
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::queries
