/*
 * Builds and queries a bounding-volume hierarchy over axis-aligned boxes. build splits the item
 * set recursively at the median centre along the longest axis of its union box. It stores nodes in
 * post-order, children before parent, so the root is the last node pushed. query_aabb and raycast
 * walk the tree with an explicit stack, left subtree first; nearest_neighbor instead scans every
 * item's centre directly.
 */
#include "core/geometry/bvh.hpp"

#include <algorithm>
#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::geometry {

using vec3::distance;
using vec3::normalized_or_zero;
using vec3::sub;

double Aabb::surface_area() const {
    const Vec3 d = sub(max, min);
    return 2.0 * ((d[0] * d[1] + d[1] * d[2]) + d[2] * d[0]);
}

std::pair<Vec3, Vec3> points_aabb(const std::vector<Vec3>& points) {
    // An empty list gives the zero box at the origin.
    if (points.empty()) return {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3& p : points)
        for (int a = 0; a < 3; ++a) {
            lo[a] = num::min_ignore_nan(lo[a], p[a]);
            hi[a] = num::max_ignore_nan(hi[a], p[a]);
        }
    return {lo, hi};
}

namespace {

// Stable merge sort of `ids` by key[id] ascending. A NaN key compares equal to
// every other key; merge sort stays memory-safe with such an inconsistent
// order, and the result is deterministic.
void stable_sort_by_key(std::vector<std::uint64_t>& ids, const std::vector<double>& key,
                        std::vector<std::uint64_t>& scratch) {
    const std::size_t n = ids.size();
    scratch.resize(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) scratch[k++] = key[ids[j]] < key[ids[i]] ? ids[j++] : ids[i++];
            while (i < mid) scratch[k++] = ids[i++];
            while (j < hi) scratch[k++] = ids[j++];
        }
        // Each pass's merged runs become ids, so the sorted order ends in ids without a copy back.
        ids.swap(scratch);
    }
}

struct Builder {
    const std::vector<Aabb>& items;
    std::vector<BvhNode>& nodes;
    std::vector<double> centre;  // per item, on the current split axis
    std::vector<std::uint64_t> scratch;

    std::uint64_t build(const std::vector<std::uint64_t>& ids) {
        // Always reached with at least one id: Bvh::build rejects n = 0, and splitting two or more
        // items leaves each half non-empty.
        if (ids.size() == 1) {
            nodes.push_back(BvhNode{items[ids[0]], kNoIndex, kNoIndex, ids[0]});
            return nodes.size() - 1;
        }
        constexpr double big = std::numeric_limits<double>::max();
        Aabb u{{big, big, big}, {-big, -big, -big}};
        for (std::uint64_t id : ids) {
            for (int a = 0; a < 3; ++a) {
                u.min[a] = num::min_ignore_nan(u.min[a], items[id].min[a]);
                u.max[a] = num::max_ignore_nan(u.max[a], items[id].max[a]);
            }
        }
        const Vec3 e = sub(u.max, u.min);
        // Longest extent wins, ties going to x, then y; extents (3, 5, 5) pick y.
        const int axis = (e[0] >= e[1] && e[0] >= e[2]) ? 0 : (e[1] >= e[2] ? 1 : 2);
        // centre is indexed by item id and shared by all calls; each call rewrites its own ids'
        // entries before sorting, so deeper calls overwriting them do no harm.
        for (std::uint64_t id : ids) centre[id] = (items[id].min[axis] + items[id].max[axis]) * 0.5;
        std::vector<std::uint64_t> sorted = ids;
        stable_sort_by_key(sorted, centre, scratch);
        // The left half takes the smaller share: 5 items split 2 and 3.
        const std::size_t half = sorted.size() / 2;
        const std::vector<std::uint64_t> left_ids(sorted.begin(), sorted.begin() + half);
        const std::vector<std::uint64_t> right_ids(sorted.begin() + half, sorted.end());
        sorted.clear();
        // Freed before recursing so this copy does not persist through the whole depth.
        sorted.shrink_to_fit();
        const std::uint64_t l = build(left_ids);
        const std::uint64_t r = build(right_ids);
        nodes.push_back(BvhNode{u, l, r, kNoIndex});
        return nodes.size() - 1;
    }
};

}  // namespace

Bvh Bvh::build(std::vector<Aabb> boxes) {
    Bvh t;
    t.items = std::move(boxes);
    const std::size_t n = t.items.size();
    if (n == 0) return t;
    num::check_alloc(n, 2 * sizeof(BvhNode));
    // n leaves with two children per inner node give 2n − 1 nodes, so this reserve covers the
    // build.
    t.nodes.reserve(2 * n);
    std::vector<std::uint64_t> ids(n);
    for (std::size_t i = 0; i < n; ++i) ids[i] = i;
    Builder b{t.items, t.nodes, std::vector<double>(n), {}};
    t.root = b.build(ids);
    return t;
}

std::vector<std::uint64_t> Bvh::query_aabb(const Aabb& query) const {
    std::vector<std::uint64_t> out;
    if (nodes.empty()) return out;
    std::vector<std::uint64_t> stack{root};
    while (!stack.empty()) {
        const BvhNode& node = nodes[stack.back()];
        stack.pop_back();
        if (!node.aabb.overlaps(query)) continue;
        if (node.is_leaf()) {
            out.push_back(node.item);
        } else {
            stack.push_back(node.right);  // popped after the whole left subtree
            stack.push_back(node.left);
        }
    }
    // Items come out in depth-first order, not sorted.
    return out;
}

namespace {

// Slab test; returns the entry distance max(tmin, 0) or a negative value on a
// miss.
bool ray_hits(const Aabb& box, const Vec3& o, const Vec3& d, double& entry) {
    double tmin = -std::numeric_limits<double>::infinity();
    double tmax = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-15) {
            // With the direction nearly parallel to this slab, the ray can hit only if the origin
            // already lies between its planes.
            if (o[a] < box.min[a] || o[a] > box.max[a]) return false;
            continue;
        }
        const double r = 1.0 / d[a];
        const double t1 = (box.min[a] - o[a]) * r;
        const double t2 = (box.max[a] - o[a]) * r;
        tmin = num::max_ignore_nan(tmin, num::min_ignore_nan(t1, t2));
        tmax = num::min_ignore_nan(tmax, num::max_ignore_nan(t1, t2));
    }
    if (std::isnan(tmax) || tmax < 0.0 || tmax < tmin) return false;
    // An origin inside the box gives a negative tmin, reported as 0. Example: origin x = 0, d =
    // (1, 0, 0), box x in [2, 4] with the origin inside the other slabs: t1 = 2, t2 = 4, entry 2.
    entry = num::max_ignore_nan(tmin, 0.0);
    return true;
}

}  // namespace

std::vector<std::pair<double, std::uint64_t>> Bvh::raycast(const Vec3& origin, const Vec3& direction) const {
    std::vector<std::pair<double, std::uint64_t>> hits;
    if (nodes.empty()) return hits;
    // t is then a distance along a unit direction; if d comes back zero, every axis takes the
    // parallel branch and only boxes holding the origin hit, at t = 0.
    const Vec3 d = normalized_or_zero(direction, 1e-15);
    std::vector<std::uint64_t> stack{root};
    while (!stack.empty()) {
        const BvhNode& node = nodes[stack.back()];
        stack.pop_back();
        double t = 0.0;
        if (!ray_hits(node.aabb, origin, d, t)) continue;
        if (node.is_leaf()) {
            // The distance is to the leaf's box entry, not to the item's own geometry.
            hits.emplace_back(t, node.item);
        } else {
            stack.push_back(node.right);
            stack.push_back(node.left);
        }
    }
    // Stable, so equal distances keep traversal order.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return hits;
}

std::optional<std::uint64_t> Bvh::nearest_neighbor(const Vec3& point) const {
    if (items.empty()) return std::nullopt;
    double best = std::numeric_limits<double>::max();
    std::uint64_t answer = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double dist = distance(point, items[i].center());
        // Strict <, so the lowest index wins among equal distances.
        if (dist < best) {
            best = dist;
            answer = i;
        }
    }
    return answer;
}

}  // namespace quorvindel::geometry
