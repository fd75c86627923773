// 3-vectors as plain std::array<double, 3>, and the arithmetic on them that
// the core areas share. Every operation is written out per component and sums
// run left to right, ((x + y) + z), so that (with -ffp-contract=off) a result
// has the same bits on every build. Code whose pinned results depend on
// another order keeps its own expression instead of calling these.
#pragma once

#include <array>
#include <cmath>

namespace quorvindel {

using Vec3 = std::array<double, 3>;

namespace vec3 {

inline Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// a * s per component.
inline Vec3 scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
// a / s per component; not a * (1 / s), which may differ in the last bit.
inline Vec3 divide(const Vec3& a, double s) { return {a[0] / s, a[1] / s, a[2] / s}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double length_squared(const Vec3& a) { return dot(a, a); }
inline double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// |a - b|² with the differences taken per axis first.
inline double distance_squared(const Vec3& a, const Vec3& b) {
    const Vec3 d = sub(a, b);
    return dot(d, d);
}
inline double distance(const Vec3& a, const Vec3& b) { return std::sqrt(distance_squared(a, b)); }

// Unit vector a * (1 / |a|), or (0, 0, 0) when |a| < min_length (a NaN
// length is not below it and gives NaN components).
inline Vec3 normalized_or_zero(const Vec3& a, double min_length) {
    const double len = length(a);
    if (len < min_length) return {0.0, 0.0, 0.0};
    return scale(a, 1.0 / len);
}

// Edge cross product (B - A) x (C - A) of a triangle: twice its area, facing
// by the right-hand rule over A, B, C.
inline Vec3 edge_cross(const Vec3& a, const Vec3& b, const Vec3& c) { return cross(sub(b, a), sub(c, a)); }

inline bool is_finite(const Vec3& a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

}  // namespace vec3

}  // namespace quorvindel
