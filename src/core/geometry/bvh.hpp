// Axis-aligned boxes of the geometry submodule and a bounding-volume
// hierarchy built once over a list of them (median split on the longest
// axis, nodes in post-order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::geometry {

struct Aabb {
    Vec3 min{};
    Vec3 max{};

    Vec3 center() const { return vec3::scale(vec3::add(min, max), 0.5); }
    Vec3 half_extents() const { return vec3::scale(vec3::sub(max, min), 0.5); }
    // 2 ((dx dy + dy dz) + dz dx), extents taken as they are.
    double surface_area() const;
    // Inclusive on every axis: boxes that only touch overlap.
    bool overlaps(const Aabb& o) const {
        return o.max[0] >= min[0] && max[0] >= o.min[0] && o.max[1] >= min[1] && max[1] >= o.min[1] &&
               o.max[2] >= min[2] && max[2] >= o.min[2];
    }
};

// Per-axis smallest and largest coordinate of a point list (a NaN coordinate
// is ignored); both corners (0, 0, 0) for no points.
std::pair<Vec3, Vec3> points_aabb(const std::vector<Vec3>& points);

inline constexpr std::uint64_t kNoIndex = std::numeric_limits<std::uint64_t>::max();

struct BvhNode {
    Aabb aabb;
    std::uint64_t left = kNoIndex;   // kNoIndex for a leaf
    std::uint64_t right = kNoIndex;  // kNoIndex for a leaf
    std::uint64_t item = kNoIndex;   // kNoIndex for an inner node
    bool is_leaf() const { return left == kNoIndex; }
};

struct Bvh {
    std::vector<BvhNode> nodes;  // children before parents, left subtree first
    std::vector<Aabb> items;
    std::uint64_t root = 0;

    static Bvh build(std::vector<Aabb> items);

    // Items whose boxes overlap `query`, in depth-first, left-first leaf order.
    std::vector<std::uint64_t> query_aabb(const Aabb& query) const;
    // (distance, item) of every leaf box the ray hits, nearest first; the
    // direction is normalised first.
    std::vector<std::pair<double, std::uint64_t>> raycast(const Vec3& origin, const Vec3& direction) const;
    // Item whose box centre lies nearest to `point` (linear scan; ties go to
    // the lower position); nullopt for an empty tree.
    std::optional<std::uint64_t> nearest_neighbor(const Vec3& point) const;
};

}  // namespace quorvindel::geometry
