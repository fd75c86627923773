// The 3-vector arithmetic shared by the spatial query types. Sums run in the
// order x, y, z so that results are the same on every build.
#pragma once

#include <array>
#include <cmath>

namespace quorvindel::queries {

using Vec3 = std::array<double, 3>;

inline Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// |a - b|² with the differences taken per axis first.
inline double distance_sq(const Vec3& a, const Vec3& b) {
    const Vec3 d = sub(a, b);
    return dot(d, d);
}
inline double distance(const Vec3& a, const Vec3& b) { return std::sqrt(distance_sq(a, b)); }

// Orders distances ascending with NaN after every number, so that a sort of
// distances that may hold NaN stays a strict weak ordering.
inline bool nan_last_less(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

}  // namespace quorvindel::queries
