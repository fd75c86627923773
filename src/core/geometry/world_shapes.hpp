// The world submodule's box, sphere and vertex-list hull: small value types
// that answer geometric queries. Unrelated to the geometry submodule's boxes
// and hulls of the same Python names.
#pragma once

#include <optional>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::geometry {

struct WorldAabb {
    Vec3 min{};
    Vec3 max{};

    static WorldAabb unit() { return {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}}; }
    static WorldAabb from_center_half_extents(const Vec3& c, const Vec3& he) {
        return {vec3::sub(c, he), vec3::add(c, he)};
    }

    Vec3 center() const { return vec3::scale(vec3::add(min, max), 0.5); }
    Vec3 half_extents() const { return vec3::scale(vec3::sub(max, min), 0.5); }
    double surface_area() const;
    // Product of the extents, each counted as 0 unless positive.
    double volume() const;
    bool contains_point(const Vec3& p) const;
    bool intersects(const WorldAabb& o) const;
    WorldAabb merged(const WorldAabb& o) const;
};

struct WorldSphere {
    Vec3 center{};
    double radius = 0.0;

    // The constructor clamps the radius to max(radius, 0) (NaN becomes 0);
    // the radius field itself takes any value.
    static WorldSphere make(const Vec3& c, double r);
    static WorldSphere unit() { return {{0.0, 0.0, 0.0}, 1.0}; }

    double volume() const;
    double surface_area() const;
    bool contains_point(const Vec3& p) const;
    double signed_distance(const Vec3& p) const;
    bool overlaps(const WorldSphere& o) const;
    WorldAabb aabb() const;
};

struct WorldHull {
    std::vector<Vec3> vertices;

    static WorldHull unit_cube();

    std::optional<WorldAabb> aabb() const;
    std::optional<Vec3> centroid() const;
    // Vertex with the largest dot product with d; ties go to the last one.
    std::optional<Vec3> support(const Vec3& d) const;
    // Whether p lies in the vertices' bounding box (conservative).
    bool may_contain_point(const Vec3& p) const;
};

}  // namespace quorvindel::geometry
