/*
 * Builds friction models whose kind-specific coefficients sit in p0_…p2_, with mu_ holding a
 * summary coefficient. friction_limit switches on the kind to get the coefficient and scales the
 * clamped normal force by it.
 */
#include "core/constraints/friction.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::constraints {

FrictionModel FrictionModel::coulomb(double mu) {
    FrictionModel f;
    f.kind_ = Kind::Coulomb;
    f.mu_ = mu;
    return f;
}

FrictionModel FrictionModel::anisotropic(double mu_u, double mu_v) {
    FrictionModel f;
    f.kind_ = Kind::Anisotropic;
    f.p0_ = mu_u;
    f.p1_ = mu_v;
    f.mu_ = num::max_ignore_nan(mu_u, mu_v);
    return f;
}

FrictionModel FrictionModel::stribeck(double mu_static, double mu_kinetic, double stribeck_velocity) {
    FrictionModel f;
    f.kind_ = Kind::Stribeck;
    f.p0_ = mu_static;
    f.p1_ = mu_kinetic;
    f.p2_ = stribeck_velocity;
    f.mu_ = mu_static;
    return f;
}

double FrictionModel::friction_limit(double normal_force, double slip_speed) const {
    double c = mu_;
    switch (kind_) {
        case Kind::Coulomb: c = mu_; break;
        case Kind::Anisotropic: c = num::max_ignore_nan(p0_, p1_); break;
        // Example: μs = 1, μk = 0.5, vs = 1. At v = 0 this gives 1.0; at v = 1 it gives 0.5·e⁻¹ +
        // 0.5 ≈ 0.684.
        case Kind::Stribeck: c = (p0_ - p1_) * std::exp((-slip_speed) / p2_) + p1_; break;
    }
    // A negative normal force gives a limit of 0.
    return num::max_nan_as_zero(normal_force, 0.0) * c;
}

}  // namespace quorvindel::constraints
