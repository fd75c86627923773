/*
 * Implements the world box, sphere and hull queries as plain arithmetic on their fields. Boxes are
 * compared axis by axis with inclusive bounds, spheres by squared distances, and a hull only
 * through its vertex list: its box, vertex mean and support point return nothing for an empty
 * list.
 */
#include "core/geometry/world_shapes.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::geometry {

using vec3::add;
using vec3::dot;
using vec3::length;
using vec3::length_squared;
using vec3::sub;

double WorldAabb::surface_area() const {
    // Extents are not clamped here: d = (-1, 2, 3) gives 2 * (-2 + 6 - 3) = 2.
    const Vec3 d = sub(max, min);
    return 2.0 * ((d[0] * d[1] + d[1] * d[2]) + d[2] * d[0]);
}

double WorldAabb::volume() const {
    const Vec3 d = sub(max, min);
    // An inverted axis counts as zero: d = (2, -1, 3) gives volume 0.
    auto pos = [](double v) { return v > 0.0 ? v : 0.0; };
    return (pos(d[0]) * pos(d[1])) * pos(d[2]);
}

bool WorldAabb::contains_point(const Vec3& p) const {
    // Bounds are inclusive, and any comparison with a NaN coordinate is false, so such a point is
    // outside.
    return min[0] <= p[0] && p[0] <= max[0] && min[1] <= p[1] && p[1] <= max[1] && min[2] <= p[2] && p[2] <= max[2];
}

bool WorldAabb::intersects(const WorldAabb& o) const {
    // Boxes that only touch on a face, edge or corner count as intersecting.
    return o.max[0] >= min[0] && max[0] >= o.min[0] && o.max[1] >= min[1] && max[1] >= o.min[1] && o.max[2] >= min[2] &&
           max[2] >= o.min[2];
}

WorldAabb WorldAabb::merged(const WorldAabb& o) const {
    WorldAabb m;
    for (int a = 0; a < 3; ++a) {
        m.min[a] = num::min_ignore_nan(min[a], o.min[a]);
        m.max[a] = num::max_ignore_nan(max[a], o.max[a]);
    }
    return m;
}

WorldSphere WorldSphere::make(const Vec3& c, double r) { return {c, num::max_ignore_nan(r, 0.0)}; }

double WorldSphere::volume() const { return 4.1887902047863905 * radius * radius * radius; }
double WorldSphere::surface_area() const { return 12.566370614359172 * radius * radius; }

// Comparing squared lengths avoids a square root; a point on the surface counts as contained.
bool WorldSphere::contains_point(const Vec3& p) const { return radius * radius >= length_squared(sub(p, center)); }

// Negative inside, zero on the surface: center at the origin, radius 1 and p = (3, 0, 0) give 2.
double WorldSphere::signed_distance(const Vec3& p) const { return length(sub(p, center)) - radius; }

bool WorldSphere::overlaps(const WorldSphere& o) const {
    const double r = radius + o.radius;
    // Spheres that just touch count as overlapping.
    return r * r >= length_squared(sub(center, o.center));
}

WorldAabb WorldSphere::aabb() const {
    const Vec3 r{radius, radius, radius};
    return {sub(center, r), add(center, r)};
}

WorldHull WorldHull::unit_cube() {
    // Eight corners at half extent 0.5, the four with z = -0.5 listed first.
    return {{{-0.5, -0.5, -0.5},
             {0.5, -0.5, -0.5},
             {0.5, 0.5, -0.5},
             {-0.5, 0.5, -0.5},
             {-0.5, -0.5, 0.5},
             {0.5, -0.5, 0.5},
             {0.5, 0.5, 0.5},
             {-0.5, 0.5, 0.5}}};
}

std::optional<WorldAabb> WorldHull::aabb() const {
    if (vertices.empty()) return std::nullopt;
    // Starting from the first vertex means the loop's first step compares that vertex with itself
    // and changes nothing.
    WorldAabb b{vertices[0], vertices[0]};
    for (const Vec3& v : vertices)
        for (int a = 0; a < 3; ++a) {
            b.min[a] = num::min_ignore_nan(b.min[a], v[a]);
            b.max[a] = num::max_ignore_nan(b.max[a], v[a]);
        }
    return b;
}

std::optional<Vec3> WorldHull::centroid() const {
    if (vertices.empty()) return std::nullopt;
    Vec3 s{0.0, 0.0, 0.0};
    for (const Vec3& v : vertices) s = add(s, v);
    const double n = static_cast<double>(vertices.size());
    // The plain mean of the vertices, so a repeated vertex pulls the result towards itself.
    return Vec3{s[0] / n, s[1] / n, s[2] / n};
}

std::optional<Vec3> WorldHull::support(const Vec3& d) const {
    if (vertices.empty()) return std::nullopt;
    std::size_t best = 0;
    double best_dot = dot(vertices[0], d);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const double v = dot(vertices[i], d);
        // The negated test also lets an equal later dot product win, and a NaN on either side
        // makes the later vertex win.
        if (!(v < best_dot)) {
            best_dot = v;
            best = i;
        }
    }
    return vertices[best];
}

bool WorldHull::may_contain_point(const Vec3& p) const {
    const auto box = aabb();
    // An empty hull has no box and so contains nothing.
    return box && box->contains_point(p);
}

}  // namespace quorvindel::geometry
