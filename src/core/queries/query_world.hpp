// A flat list of spheres, boxes and capsules tagged with caller-chosen body
// indices, answering ray, overlap and nearest-body queries by linear scans in
// insertion order.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::queries {

inline constexpr double kMaxFinite = std::numeric_limits<double>::max();

struct Ray {
    Vec3 origin{};
    Vec3 direction{};
};

struct ShapeHit {
    double t = 0.0;
    Vec3 normal{};
};

struct SphereShape {
    Vec3 center{};
    double radius = 0.0;
};
struct AabbShape {
    Vec3 min{};
    Vec3 max{};  // stored as given; min is not checked against max
};
struct CapsuleShape {
    Vec3 a{};
    Vec3 b{};
    double radius = 0.0;
};

struct QueryShape {
    std::variant<SphereShape, AabbShape, CapsuleShape> geometry;

    std::optional<ShapeHit> ray_intersect(const Ray& ray) const;
    // Squared distance from the shape's surface (0 inside) to p.
    double distance_sq_to_point(const Vec3& p) const;
    // Axis-aligned bounds as (min, max).
    std::pair<Vec3, Vec3> bounds() const;
};

struct QueryEntry {
    QueryShape shape;
    std::uint64_t body_index = 0;
    bool sleeping = false;
};

struct QueryFilter {
    std::vector<std::uint64_t> exclude;
    double max_distance = kMaxFinite;
    bool include_sleeping = true;

    bool skips(const QueryEntry& e) const;
};

struct RayHit {
    double t = 0.0;
    std::uint64_t body_index = 0;
    Vec3 normal{};
    Vec3 point{};
};

// Nearest non-negative root of |origin + t·direction - center| = radius.
std::optional<ShapeHit> ray_sphere_intersect(const Ray& ray, const Vec3& center, double radius);

// The direction scaled to unit length, or zero when shorter than 1e-12.
Vec3 normalized_direction(const Vec3& d);

class QueryWorld {
public:
    void add_sphere(std::uint64_t body_index, const Vec3& center, double radius, bool sleeping);
    void add_aabb(std::uint64_t body_index, const Vec3& min, const Vec3& max, bool sleeping);
    void add_capsule(std::uint64_t body_index, const Vec3& a, const Vec3& b, double radius, bool sleeping);
    // Removes every entry with the index; returns how many.
    std::size_t remove(std::uint64_t body_index);
    void clear() { entries_.clear(); }
    std::size_t len() const { return entries_.size(); }
    bool is_empty() const { return entries_.empty(); }

    std::optional<RayHit> raycast(const Ray& ray, const QueryFilter& filter) const;
    std::vector<RayHit> raycast_all(const Ray& ray, const QueryFilter& filter) const;
    std::vector<std::uint64_t> overlap_aabb(const Vec3& min, const Vec3& max, const QueryFilter& filter) const;
    std::vector<std::uint64_t> overlap_sphere(const Vec3& center, double radius, const QueryFilter& filter) const;
    std::vector<std::pair<std::uint64_t, double>> k_nearest(const Vec3& p, std::uint64_t k,
                                                            const QueryFilter& filter) const;

private:
    std::vector<QueryEntry> entries_;
};

// The fixed-template JSON texts of the Python face.
std::string ray_hit_json(const RayHit& hit);
std::string ray_hits_json(const std::vector<RayHit>& hits);
std::string nearest_json(const std::vector<std::pair<std::uint64_t, double>>& pairs);

}  // namespace quorvindel::queries
