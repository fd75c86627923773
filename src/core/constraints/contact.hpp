// One contact point between two bodies as a PGS-style solver carries it.
#pragma once

#include <cstdint>
#include <utility>

#include "core/constraints/pgs.hpp"

namespace quorvindel::constraints {

struct ContactConstraint {
    std::uint32_t body_a = 0;
    std::uint32_t body_b = 0;
    Vec3 normal{};
    double penetration = 0.0;
    Vec3 position{};
    double lambda_n = 0.0;
    double lambda_t1 = 0.0;
    double lambda_t2 = 0.0;
    double restitution = 0.0;
    double friction = 0.0;

    // (t1, t2): t1 is the x axis (or the y axis when |nx| ≥ 0.9) with its
    // component along the normal removed, normalised; t2 = n × t1.
    std::pair<Vec3, Vec3> tangent_basis() const;
    // Scales (lambda_t1, lambda_t2) down to friction·max(lambda_n, 0).
    void clamp_friction();
};

}  // namespace quorvindel::constraints
