// Quaternion arithmetic on [x, y, z, w] arrays (w is the scalar part).
#pragma once

#include <array>

#include "common/vec3.hpp"

namespace quorvindel {

using Quat = std::array<double, 4>;

inline constexpr Quat kQuatIdentity{0.0, 0.0, 0.0, 1.0};

// Hamilton product a ⊗ b.
Quat quat_mul(const Quat& a, const Quat& b);
// [-x, -y, -z, w]; zero components become -0.0.
Quat quat_conjugate(const Quat& q);
// q / |q|, or the identity when |q| < 1e-12.
Quat quat_normalize(const Quat& q);
// v + w·t + u × t with t = 2·(u × v), u = (x, y, z). q is not normalised
// first, so a non-unit q also scales and shears v.
Vec3 quat_rotate_vec(const Quat& q, const Vec3& v);
// Rotation of `angle` radians about `axis` (any length); identity for an
// axis shorter than 1e-12.
Quat quat_from_axis_angle(const Vec3& axis, double angle);

}  // namespace quorvindel
