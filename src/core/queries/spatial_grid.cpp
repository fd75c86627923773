/*
 * Keeps points under 32-bit ids in a vector in insertion order, with index_ mapping each id to its
 * vector position and each point's cell cached beside it. insert, update and remove keep index_
 * and entries_ in step. query_aabb and query_radius scan every entry, rejecting by cached cell
 * before the exact test, while nearest, k_nearest and pairs_within_radius compare every entry
 * directly.
 */
#include "core/queries/spatial_grid.hpp"

#include <cmath>
#include <stdexcept>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/queries/k_smallest.hpp"

namespace quorvindel::queries {

using vec3::add;
using vec3::distance;
using vec3::distance_squared;
using vec3::sub;

namespace {

bool cell_in(const Cell& c, const Cell& lo, const Cell& hi) {
    return lo[0] <= c[0] && c[0] <= hi[0] && lo[1] <= c[1] && c[1] <= hi[1] && lo[2] <= c[2] && c[2] <= hi[2];
}

}  // namespace

SpatialGrid::SpatialGrid(double cell_size) {
    // Written as !(x > 0) so zero, negatives and NaN are all rejected.
    if (!(cell_size > 0.0)) throw std::invalid_argument("cell_size must be positive");
    inv_cell_size_ = 1.0 / cell_size;
}

Cell SpatialGrid::cell_of(const Vec3& p) const {
    Cell c;
    // floor sends negative coordinates to the lower cell: with cell size 2, x = -0.5 gives -0.25
    // and cell -1.
    for (int i = 0; i < 3; ++i) c[i] = num::saturating_cast<std::int32_t>(std::floor(p[i] * inv_cell_size_));
    return c;
}

void SpatialGrid::insert(std::uint32_t id, const Vec3& position) {
    const auto found = index_.find(id);
    // Inserting a known id only moves it; it keeps its place in the order.
    if (found != index_.end()) {
        entries_[found->second].position = position;
        entries_[found->second].cell = cell_of(position);
        return;
    }
    index_.emplace(id, entries_.size());
    entries_.push_back({id, position, cell_of(position)});
}

void SpatialGrid::update(std::uint32_t id, const Vec3& position) {
    const auto found = index_.find(id);
    // An unknown id is ignored rather than inserted.
    if (found == index_.end()) return;
    entries_[found->second].position = position;
    entries_[found->second].cell = cell_of(position);
}

void SpatialGrid::remove(std::uint32_t id) {
    const auto found = index_.find(id);
    if (found == index_.end()) return;
    const std::size_t at = found->second;
    index_.erase(found);
    // Erasing shifts every later entry down one place, so each of their index_ positions is
    // rewritten, keeping insertion order at linear cost per removal.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < entries_.size(); ++i) index_[entries_[i].id] = i;
}

std::optional<Vec3> SpatialGrid::position(std::uint32_t id) const {
    const auto found = index_.find(id);
    if (found == index_.end()) return std::nullopt;
    return entries_[found->second].position;
}

void SpatialGrid::clear() {
    entries_.clear();
    index_.clear();
}

std::vector<std::uint32_t> SpatialGrid::query_aabb(const Vec3& min, const Vec3& max) const {
    // The cell range of the query corners is a coarse first filter; the exact coordinate test
    // below decides.
    const Cell cmin = cell_of(min), cmax = cell_of(max);
    std::vector<std::uint32_t> out;
    for (const GridEntry& e : entries_) {
        if (!cell_in(e.cell, cmin, cmax)) continue;
        const Vec3& p = e.position;
        if (min[0] <= p[0] && p[0] <= max[0] && min[1] <= p[1] && p[1] <= max[1] && min[2] <= p[2] && p[2] <= max[2])
            out.push_back(e.id);
    }
    return out;
}

std::vector<std::uint32_t> SpatialGrid::query_radius(const Vec3& center, double radius) const {
    const Vec3 r{radius, radius, radius};
    const Cell cmin = cell_of(sub(center, r)), cmax = cell_of(add(center, r));
    const double r_sq = radius * radius;
    std::vector<std::uint32_t> out;
    for (const GridEntry& e : entries_) {
        // Both the cell range and the distance test are inclusive, so a point exactly at radius
        // counts.
        if (cell_in(e.cell, cmin, cmax) && distance_squared(e.position, center) <= r_sq) out.push_back(e.id);
    }
    return out;
}

std::optional<std::pair<std::uint32_t, double>> SpatialGrid::nearest(const Vec3& p) const {
    if (entries_.empty()) return std::nullopt;
    std::uint32_t best_id = entries_.front().id;
    double best = distance(entries_.front().position, p);
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const double d = distance(entries_[i].position, p);
        if (best > d) {  // strict: ties keep the earlier entry, a NaN best stays
            best = d;
            best_id = entries_[i].id;
        }
    }
    return std::pair{best_id, best};
}

std::vector<std::pair<std::uint32_t, double>> SpatialGrid::k_nearest(const Vec3& p, std::uint64_t k) const {
    std::vector<double> dist;
    dist.reserve(entries_.size());
    for (const GridEntry& e : entries_) dist.push_back(distance(e.position, p));
    std::vector<std::pair<std::uint32_t, double>> out;
    // dist is filled in entry order, so k_smallest's index i is also the index into entries_.
    for (const auto& [d, i] : k_smallest(dist, k)) out.emplace_back(entries_[i].id, d);
    return out;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SpatialGrid::pairs_within_radius(double radius) const {
    const double r_sq = radius * radius;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    const std::size_t n = entries_.size();
    // Every pair: Ctrl-C ends the call between two rows of pairs.
    for (std::size_t i = 0; i < n; ++i) {
        poll_interrupt(n - i);
        const GridEntry& a = entries_[i];
        // Starting j after i visits each unordered pair once, and each pair is stored with its
        // smaller id first.
        for (std::size_t j = i + 1; j < n; ++j) {
            const GridEntry& b = entries_[j];
            if (distance_squared(a.position, b.position) <= r_sq)
                out.emplace_back(std::min(a.id, b.id), std::max(a.id, b.id));
        }
    }
    return out;
}

}  // namespace quorvindel::queries
