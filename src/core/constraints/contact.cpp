/*
 * Gives a contact two unit tangents orthogonal to its normal, and scales the accumulated friction
 * impulses back into the circle set by the normal impulse.
 */
#include "core/constraints/contact.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::constraints {

std::pair<Vec3, Vec3> ContactConstraint::tangent_basis() const {
    const auto [nx, ny, nz] = normal;
    Vec3 v;
    // Starting from an axis that is not nearly parallel to the normal keeps v well away from zero
    // length. For example, n = (0, 0, 1) gives t1 = (1, 0, 0) and t2 = (0, 1, 0).
    if (std::fabs(nx) < 0.9)
        v = {1.0 - nx * nx, -nx * ny, -nx * nz};
    else
        v = {-nx * ny, 1.0 - ny * ny, -ny * nz};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Only a non-finite normal reaches the else branch; its projection is
    // returned as it is.
    Vec3 t1 = v;
    if (len > 1e-12) t1 = {v[0] / len, v[1] / len, v[2] / len};
    const Vec3 t2{ny * t1[2] - nz * t1[1], nz * t1[0] - nx * t1[2], nx * t1[1] - ny * t1[0]};
    return {t1, t2};
}

void ContactConstraint::clamp_friction() {
    const double limit = friction * num::max_nan_as_zero(lambda_n, 0.0);
    const double len = std::sqrt(lambda_t1 * lambda_t1 + lambda_t2 * lambda_t2);
    // Example: with limit 2, (3, 4) of length 5 becomes (1.2, 1.6). A near-zero length is left
    // unscaled so nothing is divided by it.
    if (limit < len && len > 1e-15) {
        lambda_t1 = limit * (lambda_t1 / len);
        lambda_t2 = limit * (lambda_t2 / len);
    }
}

}  // namespace quorvindel::constraints
