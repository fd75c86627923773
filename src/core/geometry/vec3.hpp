// 3-vector arithmetic shared by the geometry core. Sums are evaluated left to
// right as ((x + y) + z) so results are reproducible to the last bit.
#pragma once

#include <array>
#include <cmath>

namespace quorvindel::geometry {

using Vec3d = std::array<double, 3>;

inline Vec3d add(const Vec3d& a, const Vec3d& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3d sub(const Vec3d& a, const Vec3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3d scale(const Vec3d& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline Vec3d cross(const Vec3d& a, const Vec3d& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const Vec3d& a, const Vec3d& b) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }
inline double length_squared(const Vec3d& a) { return dot(a, a); }
inline double length(const Vec3d& a) { return std::sqrt(length_squared(a)); }
inline double distance(const Vec3d& a, const Vec3d& b) { return length(sub(a, b)); }

// Unit vector a * (1 / |a|); a vector shorter than 1e-15 becomes (0, 0, 0).
inline Vec3d normalized_or_zero(const Vec3d& a) {
    double len = length(a);
    if (len < 1e-15) return {0.0, 0.0, 0.0};
    double inv = 1.0 / len;
    return scale(a, inv);
}

// Edge cross product (B - A) x (C - A) of a triangle: twice its area, facing
// by the right-hand rule over A, B, C.
inline Vec3d edge_cross(const Vec3d& a, const Vec3d& b, const Vec3d& c) { return cross(sub(b, a), sub(c, a)); }

}  // namespace quorvindel::geometry
