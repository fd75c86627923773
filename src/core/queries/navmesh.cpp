#include "core/queries/navmesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "common/json_writer.hpp"

namespace quorvindel::queries {

using vec3::distance;

const char* nav_error_message(NavError e) {
    switch (e) {
        case NavError::NoPathFound: return "no path found";
        case NavError::StartOutsideMesh: return "start point is outside the navigation mesh";
        case NavError::GoalOutsideMesh: return "goal point is outside the navigation mesh";
        case NavError::EmptyMesh: return "navigation mesh has no triangles";
    }
    return "";
}

NavMesh NavMesh::from_triangles(std::vector<Vec3> vertices, std::vector<std::array<std::uint32_t, 3>> triangles) {
    // Neighbour indices are signed 32-bit.
    if (triangles.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("navigation mesh has too many triangles");
    NavMesh mesh;
    mesh.vertices_ = std::move(vertices);
    mesh.triangles_ = std::move(triangles);
    mesh.neighbors_.assign(mesh.triangles_.size(), {-1, -1, -1});

    // Every edge keyed by its (smaller, larger) vertex indices; an edge shared
    // by exactly two triangles links them. Sorting by key groups the users of
    // each edge, which is all a hash map of edge lists would give.
    struct EdgeUse {
        std::uint64_t key;
        std::int32_t tri;
        int slot;
    };
    std::vector<EdgeUse> uses;
    uses.reserve(mesh.triangles_.size() * 3);
    for (std::size_t t = 0; t < mesh.triangles_.size(); ++t) {
        const auto& tri = mesh.triangles_[t];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = tri[(k + 1) % 3], b = tri[(k + 2) % 3];
            const std::uint64_t key = (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
            uses.push_back({key, static_cast<std::int32_t>(t), k});
        }
    }
    std::sort(uses.begin(), uses.end(), [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key; });
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t j = i;
        while (j < uses.size() && uses[j].key == uses[i].key) ++j;
        if (j - i == 2) {
            mesh.neighbors_[uses[i].tri][uses[i].slot] = uses[i + 1].tri;
            mesh.neighbors_[uses[i + 1].tri][uses[i + 1].slot] = uses[i].tri;
        }
        i = j;
    }
    return mesh;
}

const Vec3& NavMesh::corner(std::size_t tri, int k) const {
    const std::uint32_t v = triangles_[tri][k];
    if (v >= vertices_.size())
        throw std::invalid_argument("triangle " + std::to_string(tri) + " names vertex " + std::to_string(v) +
                                    ", but the mesh has " + std::to_string(vertices_.size()) + " vertices");
    return vertices_[v];
}

Vec3 NavMesh::centroid(std::size_t tri) const {
    const Vec3 &q0 = corner(tri, 0), &q1 = corner(tri, 1), &q2 = corner(tri, 2);
    return {(q0[0] + q1[0] + q2[0]) / 3.0, (q0[1] + q1[1] + q2[1]) / 3.0, (q0[2] + q1[2] + q2[2]) / 3.0};
}

std::optional<std::size_t> NavMesh::find_triangle(const Vec3& point) const {
    for (std::size_t t = 0; t < triangles_.size(); ++t) {
        const Vec3 &q0 = corner(t, 0), &q1 = corner(t, 1), &q2 = corner(t, 2);
        // Barycentric coordinates in XZ.
        const double e1x = q1[0] - q0[0], e1z = q1[2] - q0[2];
        const double e2x = q2[0] - q0[0], e2z = q2[2] - q0[2];
        const double wx = point[0] - q0[0], wz = point[2] - q0[2];
        const double d11 = e1x * e1x + e1z * e1z;
        const double d12 = e1x * e2x + e1z * e2z;
        const double d22 = e2x * e2x + e2z * e2z;
        const double p1 = wx * e1x + wz * e1z;
        const double p2 = wx * e2x + wz * e2z;
        const double den = d11 * d22 - d12 * d12;
        if (std::fabs(den) < 1e-14) continue;  // collinear in XZ
        const double inv = 1.0 / den;
        const double v = (d11 * p2 - d12 * p1) * inv;
        const double u = (d22 * p1 - d12 * p2) * inv;
        if (v >= -1e-8 && u >= -1e-8 && (1.0 - u) - v >= -1e-8) return t;
    }
    return std::nullopt;
}

namespace {

// Key that orders doubles by the IEEE total order (-NaN < -inf < ... < -0 <
// +0 < ... < inf < NaN) when compared as signed integers.
std::int64_t total_order_key(double v) {
    std::int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// Binary min-heap of (f, triangle). The sift rules fix the order among equal
// f: pop sinks the hole to a leaf taking the smaller child (the right one on
// ties), then lifts the moved element while its parent is strictly greater.
class OpenHeap {
public:
    bool empty() const { return items_.empty(); }

    void push(double f, std::size_t tri) {
        items_.push_back({total_order_key(f), tri});
        sift_up(items_.size() - 1);
    }

    std::size_t pop() {
        Item top = items_.back();
        items_.pop_back();
        if (!items_.empty()) {
            std::swap(top, items_[0]);
            sink_to_bottom();
        }
        return top.tri;
    }

private:
    struct Item {
        std::int64_t key;
        std::size_t tri;
    };

    void sift_up(std::size_t pos) {
        const Item moved = items_[pos];
        while (pos > 0) {
            const std::size_t parent = (pos - 1) / 2;
            if (!(items_[parent].key > moved.key)) break;
            items_[pos] = items_[parent];
            pos = parent;
        }
        items_[pos] = moved;
    }

    void sink_to_bottom() {
        const std::size_t end = items_.size();
        const Item moved = items_[0];
        std::size_t pos = 0, child = 1;
        while (end >= 2 && child <= end - 2) {
            if (items_[child + 1].key <= items_[child].key) ++child;
            items_[pos] = items_[child];
            pos = child;
            child = 2 * pos + 1;
        }
        if (child == end - 1) {
            items_[pos] = items_[child];
            pos = child;
        }
        items_[pos] = moved;
        sift_up(pos);
    }

    std::vector<Item> items_;
};

// XZ cross product of (a - o) and (b - o).
double cross_xz(const Vec3& o, const Vec3& a, const Vec3& b) {
    return (a[0] - o[0]) * (b[2] - o[2]) - (a[2] - o[2]) * (b[0] - o[0]);
}

bool same_xz(const Vec3& a, const Vec3& b) { return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[2] - b[2]) < 1e-9; }

}  // namespace

Path NavMesh::find_path(const Vec3& start, const Vec3& goal, const std::vector<Obstacle>& obstacles,
                        double agent_radius) const {
    if (triangles_.empty()) throw NavSearchError(NavError::EmptyMesh);
    const auto start_tri = find_triangle(start);
    if (!start_tri) throw NavSearchError(NavError::StartOutsideMesh);
    const auto goal_tri = find_triangle(goal);
    if (!goal_tri) throw NavSearchError(NavError::GoalOutsideMesh);
    if (*start_tri == *goal_tri) return Path{{start, goal}, distance(goal, start)};

    // A* over triangles: costs between centroids, heuristic to the goal
    // triangle's centroid; no closed set, so a triangle taken again is
    // expanded again with its present cost.
    const std::size_t n = triangles_.size();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> g(n, kInf);
    std::vector<std::pair<std::int32_t, int>> came_from(n, {-1, -1});  // (predecessor, its slot)
    const Vec3 goal_centroid = centroid(*goal_tri);
    g[*start_tri] = 0.0;
    OpenHeap open;
    open.push(0.0, *start_tri);
    bool found = false;
    while (!open.empty()) {
        const std::size_t c = open.pop();
        if (c == *goal_tri) {
            found = true;
            break;
        }
        const double gc = g[c];
        const Vec3 cc = centroid(c);
        for (int i = 0; i < 3; ++i) {
            const std::int32_t nb = neighbors_[c][i];
            if (nb < 0) continue;
            const Vec3 &ea = corner(c, (i + 1) % 3), &eb = corner(c, (i + 2) % 3);
            const double mx = (ea[0] + eb[0]) * 0.5, mz = (ea[2] + eb[2]) * 0.5;
            bool blocked = false;
            for (const Obstacle& o : obstacles) {
                const double dx = mx - o.cx, dz = mz - o.cz;
                if (o.radius + agent_radius > std::sqrt(dx * dx + dz * dz)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            const Vec3 nc = centroid(static_cast<std::size_t>(nb));
            const double tentative = distance(nc, cc) + gc;
            if (g[nb] > tentative) {
                g[nb] = tentative;
                came_from[nb] = {static_cast<std::int32_t>(c), i};
                open.push(tentative + distance(goal_centroid, nc), static_cast<std::size_t>(nb));
            }
        }
    }
    if (!found) throw NavSearchError(NavError::NoPathFound);

    // Triangle chain from start to goal. Costs never rise along predecessor
    // links, so the walk reaches the start; the check guards the indexing.
    std::vector<std::size_t> chain{*goal_tri};
    while (chain.back() != *start_tri) {
        const std::int32_t prev = came_from[chain.back()].first;
        if (prev < 0 || chain.size() > n) throw std::logic_error("navigation path chain is broken");
        chain.push_back(static_cast<std::size_t>(prev));
    }
    std::reverse(chain.begin(), chain.end());

    std::vector<Portal> portals;
    portals.reserve(chain.size());
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
        const std::size_t t = chain[k];
        const auto u = static_cast<std::int32_t>(chain[k + 1]);
        int q = 0;
        while (q < 3 && neighbors_[t][q] != u) ++q;
        portals.push_back({corner(t, (q + 1) % 3), corner(t, (q + 2) % 3)});
    }
    portals.push_back({goal, goal});

    Path path;
    path.waypoints = funnel_smooth(start, portals);
    path.length = compute_path_length(path.waypoints);
    return path;
}

std::vector<Vec3> funnel_smooth(const Vec3& start, const std::vector<Portal>& portals) {
    // Each time the funnel closes at a corner the pull restarts from that
    // corner with the portals after the one the corner belongs to; the loop
    // stands for that restart, so long paths need no recursion.
    std::vector<Vec3> out;
    Vec3 apex = start;
    std::size_t begin = 0;
    const std::size_t n = portals.size();
    while (true) {
        out.push_back(apex);
        if (begin == n) return out;
        Vec3 side_s = apex, side_f = apex;  // follow the `second` and `first` ends
        std::optional<Vec3> corner;
        std::size_t i = begin;
        for (; i < n; ++i) {
            const Vec3& p1 = portals[i].first;
            const Vec3& p2 = portals[i].second;
            const Vec3 s0 = side_s;
            if (cross_xz(apex, side_s, p2) >= 0.0) {
                side_s = p2;
                if (cross_xz(apex, side_f, p2) > 0.0) {
                    corner = side_f;
                    break;
                }
            }
            if (cross_xz(apex, side_f, p1) <= 0.0) {
                side_f = p1;
                if (cross_xz(apex, s0, p1) < 0.0) {
                    corner = side_s;
                    break;
                }
            }
        }
        if (!corner) {
            out.push_back(portals[n - 1].first);
            return out;
        }
        // The corner's own portal: the first among those seen whose end
        // matches it in XZ. A side always comes from one, except with
        // infinite coordinates, where the corner restarts after portal i.
        std::size_t m = i;
        Vec3 pos = *corner;
        for (std::size_t k = begin; k <= i; ++k) {
            if (same_xz(portals[k].first, *corner)) {
                m = k, pos = portals[k].first;
                break;
            }
            if (same_xz(portals[k].second, *corner)) {
                m = k, pos = portals[k].second;
                break;
            }
        }
        apex = pos;
        begin = m + 1;
    }
}

double compute_path_length(const std::vector<Vec3>& waypoints) {
    double len = 0.0;
    for (std::size_t i = 1; i < waypoints.size(); ++i) len += distance(waypoints[i], waypoints[i - 1]);
    return len;
}

std::string path_json(const Path& path) {
    JsonWriter w;
    w.begin_object().key("waypoints").begin_array();
    for (const Vec3& p : path.waypoints) w.f64_array(p.data(), 3);
    w.end_array().field_f64("length", path.length).end_object();
    return w.take();
}

}  // namespace quorvindel::queries
