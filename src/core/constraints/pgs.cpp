/*
 * Solves box-limited impulse rows one sweep at a time and supplies contact helpers: two-body
 * Jacobian rows, their scalar effective mass and a Coulomb cone clamp. ConstraintSolver::solve
 * owns the impulse vector, starts it at zero and repeats solve_pgs_iteration until the change norm
 * of a sweep falls under tolerance or the sweep budget runs out.
 */
#include "core/constraints/pgs.hpp"

#include <cmath>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/constraints/checks.hpp"

namespace quorvindel::constraints {

namespace {
constexpr double kSkipDiag = 1e-15;

// Written as a negated less-than so that a NaN diagonal counts as updated rather than skipped.
bool row_updated(double d) { return !(std::fabs(d) < kSkipDiag); }
}  // namespace

double solve_pgs_iteration(std::span<double> lambda, std::span<const double> rhs, std::span<const double> diag,
                           std::span<const double> lo, std::span<const double> hi) {
    const std::size_t n = lambda.size();
    require_length("diag", n, diag.size());
    // rhs, lo and hi are read only for rows that are updated.
    std::size_t needed = 0;
    // Scans from the end for the last updated row; with diag {2, 0, 0} needed is 1, so rhs, lo and
    // hi need only one entry.
    for (std::size_t i = n; i > 0; --i)
        if (row_updated(diag[i - 1])) {
            needed = i;
            break;
        }
    require_length("rhs", needed, rhs.size());
    require_length("lo", needed, lo.size());
    require_length("hi", needed, hi.size());

    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = diag[i];
        if (!row_updated(d)) continue;
        const double old = lambda[i];
        // Equals rhs/d in exact arithmetic, each row on its own diagonal: rhs 2, d 4, old 0.1
        // gives 0.1 + (2 − 0.4)/4 = 0.5 = 2/4.
        const double candidate = old + (rhs[i] - d * old) / d;
        const double updated = clamp_keep_nan(candidate, lo[i], hi[i]);
        lambda[i] = updated;
        const double change = updated - old;
        sum += change * change;
    }
    return std::sqrt(sum);
}

JacobianRow compute_jacobian(const Vec3& r_a, const Vec3& r_b, const Vec3& n) {
    const auto [ax, ay, az] = r_a;
    const auto [bx, by, bz] = r_b;
    const auto [nx, ny, nz] = n;
    return {nx,  ny,  nz,  ay * nz - az * ny,    az * nx - ax * nz,    ax * ny - ay * nx,
            -nx, -ny, -nz, -(by * nz - bz * ny), -(bz * nx - bx * nz), -(bx * ny - by * nx)};
}

double compute_effective_mass(double inv_mass_a, double inv_mass_b, const Vec3& ia, const Vec3& ib,
                              const JacobianRow& j) {
    const double k = inv_mass_a * (j[0] * j[0] + j[1] * j[1] + j[2] * j[2]) +
                     (ia[0] * (j[3] * j[3]) + ia[1] * (j[4] * j[4]) + ia[2] * (j[5] * j[5])) +
                     inv_mass_b * (j[6] * j[6] + j[7] * j[7] + j[8] * j[8]) +
                     (ib[0] * (j[9] * j[9]) + ib[1] * (j[10] * j[10]) + ib[2] * (j[11] * j[11]));
    // Returns 0 rather than dividing by a near-zero k, as when both sides have zero inverse mass
    // and inertia.
    if (std::fabs(k) < 1e-15) return 0.0;
    return 1.0 / k;
}

Vec2 clamp_impulse(double lambda_n, const Vec2& lambda_t, double mu) {
    const double limit = mu * num::max_nan_as_zero(lambda_n, 0.0);
    const double len = std::sqrt(lambda_t[0] * lambda_t[0] + lambda_t[1] * lambda_t[1]);
    // mu 0.5 and lambda_n 4 give limit 2, so lambda_t (3, 4) of length 5 becomes (1.2, 1.6); a
    // negative normal impulse gives limit 0 and a zero tangent, and tangents shorter than 1e-15
    // pass unchanged.
    if (limit < len && len > 1e-15) return {limit * lambda_t[0] / len, limit * lambda_t[1] / len};
    return lambda_t;
}

ConstraintSolver ConstraintSolver::default_pgs() { return ConstraintSolver{}; }

ConstraintSolver ConstraintSolver::default_tgs() {
    ConstraintSolver s;
    s.solver_type = SolverType::Tgs;
    s.velocity_iterations = 4;
    s.position_iterations = 2;
    s.sor_factor = 1.3;
    return s;
}

std::vector<double> ConstraintSolver::solve(std::span<const double> rhs, std::span<const double> diag,
                                            std::span<const double> lo, std::span<const double> hi) const {
    std::vector<double> lambda(rhs.size(), 0.0);
    // Zero iterations return zeros without reading diag, lo or hi, so their lengths are not
    // checked.
    if (velocity_iterations == 0) return lambda;
    // Ctrl-C ends the solve between two sweeps (nothing outside changes).
    for (std::uint32_t k = 1;; ++k) {
        poll_interrupt(rhs.size() + 1);
        const double r = solve_pgs_iteration(lambda, rhs, diag, lo, hi);
        // At least one sweep always runs; a NaN residual never passes the tolerance test, so the
        // loop then runs to velocity_iterations.
        if (tolerance > r || k >= velocity_iterations) break;
    }
    return lambda;
}

}  // namespace quorvindel::constraints
