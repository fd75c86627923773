// Friction models: the largest friction force a contact may carry for a
// normal force and a sliding speed.
#pragma once

namespace quorvindel::constraints {

class FrictionModel {
public:
    enum class Kind { Coulomb, Anisotropic, Stribeck };

    static FrictionModel coulomb(double mu);
    // The larger coefficient applies in every direction.
    static FrictionModel anisotropic(double mu_u, double mu_v);
    // μ(v) = (μs − μk)·exp(−v/vs) + μk.
    static FrictionModel stribeck(double mu_static, double mu_kinetic, double stribeck_velocity);

    // max(normal_force, 0)·μ, a NaN normal force counting as 0.
    double friction_limit(double normal_force, double slip_speed) const;

    double mu() const { return mu_; }
    double epsilon() const { return epsilon_; }

private:
    Kind kind_ = Kind::Coulomb;
    // Anisotropic: (mu_u, mu_v); Stribeck: (mu_static, mu_kinetic, stribeck_velocity).
    double p0_ = 0.0, p1_ = 0.0, p2_ = 0.0;
    double mu_ = 0.0;
    double epsilon_ = 1e-4;
};

}  // namespace quorvindel::constraints
