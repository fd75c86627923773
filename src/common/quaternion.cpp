/*
 * Quaternion helpers over [x, y, z, w] arrays: products, conjugates, normalising, vector rotation
 * and axis-angle construction, with near-zero lengths falling back to the identity instead of
 * dividing by them.
 */
#include "common/quaternion.hpp"

#include <cmath>

namespace quorvindel {

Quat quat_mul(const Quat& a, const Quat& b) {
    const auto [x1, y1, z1, w1] = a;
    const auto [x2, y2, z2, w2] = b;
    return {
        w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
        w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
        w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2,
        w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2,
    };
}

Quat quat_conjugate(const Quat& q) { return {-q[0], -q[1], -q[2], q[3]}; }

Quat quat_normalize(const Quat& q) {
    double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Below 1e-12 the division would blow up or divide by zero, so a near-zero quaternion yields
    // the identity.
    if (n < 1e-12) return kQuatIdentity;
    return {q[0] / n, q[1] / n, q[2] / n, q[3] / n};
}

Vec3 quat_rotate_vec(const Quat& q, const Vec3& v) {
    const Vec3 u{q[0], q[1], q[2]};
    const double w = q[3];
    Vec3 t = vec3::cross(u, v);
    // Doubling t here is the 2·(u × v) factor of the rotation formula; an identity q has u = 0, so
    // v comes back unchanged.
    t = {2.0 * t[0], 2.0 * t[1], 2.0 * t[2]};
    const Vec3 ut = vec3::cross(u, t);
    return {v[0] + w * t[0] + ut[0], v[1] + w * t[1] + ut[1], v[2] + w * t[2] + ut[2]};
}

Quat quat_from_axis_angle(const Vec3& axis, double angle) {
    double l = vec3::length(axis);
    if (l < 1e-12) return kQuatIdentity;
    double s = std::sin(angle / 2.0);
    double c = std::cos(angle / 2.0);
    return {axis[0] * s / l, axis[1] * s / l, axis[2] * s / l, c};
}

}  // namespace quorvindel
