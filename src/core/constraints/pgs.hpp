// Projected Gauss-Seidel building blocks: the sweep over independent rows,
// Jacobian rows, effective masses, the friction-cone clamp, and the solver
// configuration that repeats the sweep.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::constraints {

using Vec2 = std::array<double, 2>;
using JacobianRow = std::array<double, 12>;

// One sweep over the rows of `lambda`, in place; returns the Euclidean norm
// of the change. Rows with |diag| < 1e-15 are skipped. Throws
// std::invalid_argument naming an array shorter than the sweep reads.
double solve_pgs_iteration(std::span<double> lambda, std::span<const double> rhs, std::span<const double> diag,
                           std::span<const double> lo, std::span<const double> hi);

// [n, r_a × n, −n, −(r_b × n)].
JacobianRow compute_jacobian(const Vec3& r_a, const Vec3& r_b, const Vec3& n);

// 1/(J M⁻¹ Jᵀ) for diagonal inverse inertias; 0 when |J M⁻¹ Jᵀ| < 1e-15.
double compute_effective_mass(double inv_mass_a, double inv_mass_b, const Vec3& inv_inertia_a,
                              const Vec3& inv_inertia_b, const JacobianRow& j);

// Coulomb cone clamp of a tangent impulse to mu·max(lambda_n, 0) (NaN normal
// impulse counts as 0).
Vec2 clamp_impulse(double lambda_n, const Vec2& lambda_t, double mu);

enum class SolverType : std::uint8_t { Pgs = 0, Tgs = 1, Si = 2 };

struct ConstraintSolver {
    SolverType solver_type = SolverType::Pgs;
    std::uint32_t velocity_iterations = 10;
    std::uint32_t position_iterations = 5;
    bool warm_start = true;
    double sor_factor = 1.0;
    double tolerance = 1e-4;
    double slop = 0.005;

    static ConstraintSolver default_pgs();
    static ConstraintSolver default_tgs();

    // Sweeps from zero impulses until the residual drops below `tolerance` or
    // `velocity_iterations` sweeps have run; one impulse per entry of `rhs`.
    std::vector<double> solve(std::span<const double> rhs, std::span<const double> diag, std::span<const double> lo,
                              std::span<const double> hi) const;
};

}  // namespace quorvindel::constraints
