/*
 * Computes closed-form volume, surface area and extents for primitives centred at the origin, and
 * builds the axis-aligned box of a point set as a triangle mesh. Shape methods switch on kind and
 * read a, b and c according to it; b is a half height, so full heights appear as 2b.
 * BoxHull::from_points fills vertices and faces, which volume and surface_area sum triangle by
 * triangle, and gjk_overlap compares the bounding spheres of the two vertex sets.
 */
#include "core/geometry/shapes.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::geometry {

using vec3::add;
using vec3::cross;
using vec3::distance;
using vec3::dot;
using vec3::edge_cross;
using vec3::length;

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
constexpr double kFourThirdsPi = 4.1887902047863905;
constexpr double kPiThirds = 1.0471975511965976;
constexpr double kTwoPiSquared = 19.739208802178716;
constexpr double kFourPiSquared = 39.47841760435743;
}  // namespace

// Closed forms, products left to right as written.
double Shape::volume() const {
    switch (kind) {
        case ShapeKind::Sphere: return kFourThirdsPi * a * a * a;
        // a, b and c are half extents, so the full box is 2a by 2b by 2c. For a = b = c = 1 this
        // gives 8.
        case ShapeKind::Box: return a * 8.0 * b * c;
        // A sphere of radius a plus a cylinder of height 2b, factored: (4/3 a + 2b) pi a^2. For a
        // = b = 1 this is about 10.47.
        case ShapeKind::Capsule: return (a * 1.3333333333333333 + b * 2.0) * (kPi * a * a);
        case ShapeKind::Cylinder: return kPi * a * a * 2.0 * b;
        case ShapeKind::Cone: return kPiThirds * a * a * 2.0 * b;
        case ShapeKind::Torus: return a * kTwoPiSquared * b * b;
    }
    return 0.0;
}

double Shape::surface_area() const {
    switch (kind) {
        case ShapeKind::Sphere: return kFourPi * a * a;
        // Each face spans two full edges, so the usual 2(ab + bc + ac) gets another factor of 4.
        // For a unit half cube this gives 24.
        case ShapeKind::Box: return ((a * b + b * c) + a * c) * 2.0 * 4.0;
        // Sphere area 4 pi a^2 plus the side of a cylinder of height 2b.
        case ShapeKind::Capsule: return a * kFourPi * a + a * kTwoPi * 2.0 * b;
        case ShapeKind::Cylinder: return kTwoPi * a * (b * 2.0 + a);
        case ShapeKind::Cone: {
            const double height = 2.0 * b;
            // The square root is the slant height. The extra a adds the base disc.
            return kPi * a * (std::sqrt(height * height + a * a) + a);
        }
        case ShapeKind::Torus: return a * kFourPiSquared * b;
    }
    return 0.0;
}

Vec3 Shape::half_extents() const {
    switch (kind) {
        case ShapeKind::Sphere: return {a, a, a};
        case ShapeKind::Box: return {a, b, c};
        // The hemispherical caps reach a beyond the half height along y.
        case ShapeKind::Capsule: return {a, b + a, a};
        case ShapeKind::Cylinder:
        case ShapeKind::Cone: return {a, b, a};
        case ShapeKind::Torus: return {a + b, b, a + b};
    }
    return {0.0, 0.0, 0.0};
}

std::pair<Vec3, Vec3> Shape::aabb() const {
    const Vec3 e = half_extents();
    return {{-e[0], -e[1], -e[2]}, e};
}

BoxHull BoxHull::from_points(const std::vector<Vec3>& points) {
    BoxHull h;
    if (points.empty()) return h;
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3& p : points)
        for (int a = 0; a < 3; ++a) {
            // A NaN coordinate compares false and replaces nothing.
            if (p[a] < lo[a]) lo[a] = p[a];
            if (p[a] > hi[a]) hi[a] = p[a];
        }
    h.vertices = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                  {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
    h.faces = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 5, 1, 0, 4, 5,
               2, 7, 3, 2, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
    return h;
}

double BoxHull::volume() const {
    double s = 0.0;
    // Sums signed tetrahedra from the origin to each triangle. fabs makes the result independent
    // of winding, e.g. 1 for a box from 0 to 1.
    for (std::size_t f = 0; f + 3 <= faces.size(); f += 3) {
        const Vec3& A = vertices[faces[f]];
        s += dot(A, cross(vertices[faces[f + 1]], vertices[faces[f + 2]]));
    }
    return std::fabs(s) / 6.0;
}

double BoxHull::surface_area() const {
    double s = 0.0;
    for (std::size_t f = 0; f + 3 <= faces.size(); f += 3)
        s += 0.5 * length(edge_cross(vertices[faces[f]], vertices[faces[f + 1]], vertices[faces[f + 2]]));
    return s;
}

namespace {

struct BoundingSphere {
    Vec3 centre;
    double radius;
};

BoundingSphere bounding_sphere(const std::vector<Vec3>& v) {
    Vec3 sum{0.0, 0.0, 0.0};
    for (const Vec3& p : v) sum = add(sum, p);
    const double n = static_cast<double>(v.size());
    const Vec3 c{sum[0] / n, sum[1] / n, sum[2] / n};
    double r = 0.0;
    for (const Vec3& p : v) r = num::max_ignore_nan(r, distance(p, c));
    return {c, r};
}

}  // namespace

bool BoxHull::gjk_overlap(const BoxHull& other) const {
    // Returning early here also keeps bounding_sphere from dividing by a zero count.
    if (vertices.empty() || other.vertices.empty()) return false;
    const BoundingSphere s1 = bounding_sphere(vertices), s2 = bounding_sphere(other.vertices);
    return s1.radius + s2.radius > distance(s1.centre, s2.centre);
}

}  // namespace quorvindel::geometry
