// The world submodule's box, sphere and vertex-list hull: small value types
// that answer geometric queries. Unrelated to the geometry submodule's boxes
// and hulls of the same Python names.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/vec3.hpp"

namespace quorvindel::geometry {

struct WorldAabb {
    Vec3d min{};
    Vec3d max{};

    static WorldAabb unit() { return {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}}; }
    static WorldAabb from_center_half_extents(const Vec3d& c, const Vec3d& he) { return {sub(c, he), add(c, he)}; }

    Vec3d center() const { return scale(add(min, max), 0.5); }
    Vec3d half_extents() const { return scale(sub(max, min), 0.5); }
    double surface_area() const;
    // Product of the extents, each counted as 0 unless positive.
    double volume() const;
    bool contains_point(const Vec3d& p) const;
    bool intersects(const WorldAabb& o) const;
    WorldAabb merged(const WorldAabb& o) const;
};

struct WorldSphere {
    Vec3d center{};
    double radius = 0.0;

    // The constructor clamps the radius to max(radius, 0) (NaN becomes 0);
    // the radius field itself takes any value.
    static WorldSphere make(const Vec3d& c, double r);
    static WorldSphere unit() { return {{0.0, 0.0, 0.0}, 1.0}; }

    double volume() const;
    double surface_area() const;
    bool contains_point(const Vec3d& p) const;
    double signed_distance(const Vec3d& p) const;
    bool overlaps(const WorldSphere& o) const;
    WorldAabb aabb() const;
};

struct WorldHull {
    std::vector<Vec3d> vertices;

    static WorldHull unit_cube();

    std::optional<WorldAabb> aabb() const;
    std::optional<Vec3d> centroid() const;
    // Vertex with the largest dot product with d; ties go to the last one.
    std::optional<Vec3d> support(const Vec3d& d) const;
    // Whether p lies in the vertices' bounding box (conservative).
    bool may_contain_point(const Vec3d& p) const;
};

}  // namespace quorvindel::geometry
