// Points bucketed into cubic cells of one edge length. Ids count up from 0
// and are never reused; removal only detaches an id from its cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::geometry {

using CellKey = std::array<std::int64_t, 3>;

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const noexcept;
};

struct SpatialHash {
    std::vector<Vec3> points;  // every point ever inserted; id = position
    std::unordered_map<CellKey, std::vector<std::uint64_t>, CellKeyHash> cells;
    double cell_size = 1.0;

    explicit SpatialHash(double cell) : cell_size(cell) {}

    // (floor(x / cell_size), ...) with saturation; NaN becomes 0.
    CellKey key_of(const Vec3& p) const;

    std::uint64_t insert(const Vec3& p);
    void remove(std::uint64_t id);
    std::vector<std::uint64_t> query(const Vec3& p) const;
    // Ids within `radius` of `center`, cells visited in ascending key order
    // (x outermost, z innermost) over the cell range one ring wider than the
    // radius covers.
    std::vector<std::uint64_t> sphere_query(const Vec3& center, double radius) const;
};

}  // namespace quorvindel::geometry
