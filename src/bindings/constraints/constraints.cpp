// Submodule `constraints`: registration, the PGS module functions, the
// solver configuration and its SolverType.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/constraints/constraints_bind.hpp"
#include "core/constraints/pgs.hpp"

namespace quorvindel::py {

namespace cs = quorvindel::constraints;

namespace constraints_bind {

// The variants become shared class attributes: repr gives "SolverType.Pgs", int() gives the
// number, and SolverType cannot be constructed. This compiles only if SolverType is listed in
// casters.hpp.
void solver_type(nb::module_& m) {
    bind_enum<cs::SolverType>(m, "SolverType", "Constraint solver algorithm selection.",
                              {{"Pgs", cs::SolverType::Pgs}, {"Tgs", cs::SolverType::Tgs}, {"Si", cs::SolverType::Si}});
}

void constraint_solver(nb::module_& m) {
    // Calling the class raises TypeError, so instances come only from the default_pgs and
    // default_tgs factories below.
    auto cls = add_class<cs::ConstraintSolver>(m, "PyConstraintSolver", "Main constraint solver configuration.");
    no_constructor(cls);
    cls.def_static("default_pgs", &cs::ConstraintSolver::default_pgs, "Create a default PGS solver.");
    cls.def_static("default_tgs", &cs::ConstraintSolver::default_tgs, "Create a TGS solver (fewer iterations needed).");
    // The four lists are converted to std::vector<double> and passed by const reference. What
    // ConstraintSolver::solve returns is converted back as the result.
    cls.def(
        "solve",
        [](const cs::ConstraintSolver& s, const std::vector<double>& rhs, const std::vector<double>& diag,
           const std::vector<double>& lo, const std::vector<double>& hi) { return s.solve(rhs, diag, lo, hi); },
        nb::arg("rhs"), nb::arg("diag"), nb::arg("lo"), nb::arg("hi"),
        "Solve a simple set of constraints given accumulated lambdas, RHS and diagonal effective "
        "masses.\n\nReturns the final accumulated impulse array.");
    // The getter goes through the enum caster, so it returns the shared variant object and
    // `s.solver_type is SolverType.Tgs` can hold. The setter accepts only SolverType instances; a
    // bare int raises TypeError.
    cls.def_prop_rw(
        "solver_type", [](const cs::ConstraintSolver& s) { return s.solver_type; },
        [](cs::ConstraintSolver& s, cs::SolverType v) { s.solver_type = v; }, "Solver algorithm.");
    // Values pass through nanobind's integer conversion to U32, so a value that does not fit is
    // refused rather than wrapped.
    cls.def_prop_rw(
        "velocity_iterations", [](const cs::ConstraintSolver& s) { return s.velocity_iterations; },
        [](cs::ConstraintSolver& s, U32 v) { s.velocity_iterations = v; }, "Number of velocity-level iterations.");
    cls.def_prop_rw(
        "position_iterations", [](const cs::ConstraintSolver& s) { return s.position_iterations; },
        [](cs::ConstraintSolver& s, U32 v) { s.position_iterations = v; },
        "Number of position-level iterations (for TGS/non-penetration correction).");
    // Plain read-write access to the field itself; nothing is checked on assignment.
    cls.def_rw("warm_start", &cs::ConstraintSolver::warm_start,
               "Whether to use warm starting from the previous frame.");
    cls.def_rw("sor_factor", &cs::ConstraintSolver::sor_factor,
               "Successive over-relaxation factor (1.0 = standard PGS).");
    cls.def_rw("tolerance", &cs::ConstraintSolver::tolerance, "Convergence tolerance.");
    cls.def_rw("slop", &cs::ConstraintSolver::slop,
               "Maximum allowed penetration before applying a correction impulse.");
}

namespace {
void pgs_functions(nb::module_& m) {
    add_function(
        m, "py_solve_pgs_iteration",
        [](std::vector<double> lambda, const std::vector<double>& rhs, const std::vector<double>& diag,
           const std::vector<double>& lo, const std::vector<double>& hi) {
            // `lambda` is taken by value, so the core updates this copy in place and the caller's
            // list is left untouched. Python receives the tuple (updated lambda, residual).
            const double residual = cs::solve_pgs_iteration(lambda, rhs, diag, lo, hi);
            return std::make_pair(std::move(lambda), residual);
        },
        nb::arg("lambda"), nb::arg("rhs"), nb::arg("diag"), nb::arg("lo"), nb::arg("hi"),
        "Python-exposed wrapper for PGS iteration.");
    add_function(
        m, "compute_jacobian", [](Vec3 r_a, Vec3 r_b, Vec3 n) { return cs::compute_jacobian(r_a, r_b, n); },
        nb::arg("r_a"), nb::arg("r_b"), nb::arg("n"),
        "Compute the Jacobian row for a distance constraint between two bodies.");
    add_function(
        m, "compute_effective_mass",
        [](double inv_mass_a, double inv_mass_b, Vec3 inv_inertia_a, Vec3 inv_inertia_b, Vec<12> j) {
            // The wrapped vectors are unwrapped with get() and bound by const reference for the
            // core call.
            const auto& ia = inv_inertia_a.get();
            const auto& ib = inv_inertia_b.get();
            return cs::compute_effective_mass(inv_mass_a, inv_mass_b, ia, ib, j.get());
        },
        nb::arg("inv_mass_a"), nb::arg("inv_mass_b"), nb::arg("inv_inertia_a"), nb::arg("inv_inertia_b"), nb::arg("j"),
        "Compute the effective mass (inverse denominator) for a constraint.");
    add_function(
        m, "clamp_impulse",
        [](double lambda_n, Vec2 lambda_t, double mu) { return cs::clamp_impulse(lambda_n, lambda_t, mu); },
        nb::arg("lambda_n"), nb::arg("lambda_t"), nb::arg("mu"), "Clamp an impulse to the friction cone.");
}
}  // namespace

}  // namespace constraints_bind

// Every step fills `sub` first; attach_submodule runs last, so `constraints` appears on `m` only
// after all steps succeeded. The step order is also the order of names in constraints.__all__.
void register_constraints_module(nb::module_& m) {
    namespace b = constraints_bind;
    nb::module_ sub = new_submodule("constraints");
    // SolverType is bound before PyConstraintSolver, whose solver_type property converts its
    // values through the SolverType caster.
    b::solver_type(sub);
    b::island_sleep_state(sub);
    b::axis_limits(sub);
    b::constraint_solver(sub);
    b::joint(sub);
    b::contact_constraint(sub);
    b::pid_gains(sub);
    b::motor_thermal(sub);
    b::motor_constraint(sub);
    b::island(sub);
    b::ccd_result(sub);
    b::pbd_solver(sub);
    b::control_system(sub);
    b::friction_model(sub);
    b::cached_impulse(sub);
    b::warm_start(sub);
    // Adds its four module functions after all the classes.
    b::pgs_functions(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
