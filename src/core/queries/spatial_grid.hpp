// Points keyed by caller-chosen 32-bit ids, each stored with the integer
// coordinates of its cubic cell. Queries scan the flat list in insertion
// order; the cells serve as a cheap first test for box and radius queries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::queries {

using Cell = std::array<std::int32_t, 3>;

struct GridEntry {
    std::uint32_t id = 0;
    Vec3 position{};
    Cell cell{};
};

class SpatialGrid {
public:
    // Throws std::invalid_argument unless cell_size > 0.
    explicit SpatialGrid(double cell_size);

    void insert(std::uint32_t id, const Vec3& position);
    void update(std::uint32_t id, const Vec3& position);
    void remove(std::uint32_t id);
    bool contains(std::uint32_t id) const { return index_.count(id) != 0; }
    std::optional<Vec3> position(std::uint32_t id) const;
    void clear();
    std::size_t len() const { return entries_.size(); }
    bool is_empty() const { return entries_.empty(); }

    std::vector<std::uint32_t> query_radius(const Vec3& center, double radius) const;
    std::vector<std::uint32_t> query_aabb(const Vec3& min, const Vec3& max) const;
    std::optional<std::pair<std::uint32_t, double>> nearest(const Vec3& p) const;
    std::vector<std::pair<std::uint32_t, double>> k_nearest(const Vec3& p, std::uint64_t k) const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_within_radius(double radius) const;

    // (⌊x·s⌋, ⌊y·s⌋, ⌊z·s⌋) with s = 1/cell_size, saturated to 32 bits (NaN -> 0).
    Cell cell_of(const Vec3& p) const;

private:
    std::vector<GridEntry> entries_;                        // insertion order
    std::unordered_map<std::uint32_t, std::size_t> index_;  // id -> position in entries_
    double inv_cell_size_;
};

}  // namespace quorvindel::queries
