/*
 * Runs position-based dynamics on particles stored as flat xyz triples in positions and
 * prev_positions. Each substep first applies Verlet integration under gravity to particles with
 * positive inverse mass, then makes one compliance-weighted pass over the stretch constraints.
 * check_substep validates every list length before anything moves, so a throw leaves all data
 * untouched. step splits dt into substeps with an interrupt check between them; substep runs a
 * single one. Volume constraints are stored but not acted on by the substep.
 */
#include "core/constraints/pbd_solver.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/interrupt.hpp"
#include "core/constraints/checks.hpp"

namespace quorvindel::constraints {

namespace {
// Values `positions` needs to hold particle `index`.
std::uint64_t coords_for(std::size_t index) {
    const std::uint64_t i = index;
    // Particle i needs indices up to 3i + 2, so index 4 needs 15 values. Saturating at UINT64_MAX
    // makes a huge index fail the length check instead of wrapping to a small need.
    return i >= UINT64_MAX / 3 ? UINT64_MAX : 3 * i + 3;
}
}  // namespace

PbdSolver::PbdSolver(std::vector<double> pos, std::vector<double> masses)
    : positions(std::move(pos)), prev_positions(positions), inv_masses(std::move(masses)) {}

void PbdSolver::check_substep() const {
    const std::size_t count = particle_count();
    require_length("inv_masses", count, inv_masses.size());
    std::size_t prev_needed = 0;
    // Only particles with positive inverse mass read prev_positions. Scanning down to the last
    // such particle gives the need; for example, masses [1, 0, 0] need 3 values.
    for (std::size_t p = count; p > 0; --p)
        if (inv_masses[p - 1] > 0.0) {
            prev_needed = 3 * p;
            break;
        }
    require_length("prev_positions", prev_needed, prev_positions.size());
    for (const PbdConstraint& c : constraints) {
        if (c.kind != PbdConstraint::Kind::Stretch) continue;
        const std::size_t top = std::max(c.indices[0], c.indices[1]);
        // A stretch constraint reads the inverse mass and position of both endpoints, so the
        // larger index bounds both lists.
        require_length("inv_masses", std::uint64_t{top} + 1, inv_masses.size());
        require_length("positions", coords_for(top), positions.size());
    }
}

void PbdSolver::substep(double dt) {
    check_substep();
    run_substep(dt);
}

void PbdSolver::step(double dt) {
    // Returning here also keeps run_substep from dividing dt by zero.
    if (substeps == 0) return;
    // A substep changes no list length, so one check covers all of them.
    check_substep();
    // Ctrl-C ends the step between two whole substeps of dt / substeps.
    const std::uint64_t work = particle_count() + constraints.size();
    for (std::uint32_t s = 0; s < substeps; ++s) {
        poll_interrupt(work);
        run_substep(dt);
    }
}

void PbdSolver::run_substep(double dt) {
    const double h = dt / static_cast<double>(substeps);
    const double h2 = h * h;
    const std::size_t count = particle_count();
    double* x = positions.data();
    double* xp = prev_positions.data();
    for (std::size_t p = 0; p < count; ++p) {
        // Zero, negative or NaN inverse mass pins the particle: it neither integrates nor needs
        // prev_positions.
        if (!(inv_masses[p] > 0.0)) continue;
        for (std::size_t c = 3 * p; c < 3 * p + 3; ++c) {
            const double cur = x[c];
            const double old = xp[c];
            xp[c] = cur;
            // Position Verlet: the new position is the current position plus the last displacement
            // plus g·h².
            x[c] = cur + (cur - old) + gravity[c - 3 * p] * h2;
        }
    }
    // Lambdas restart at 0 each substep, and each constraint is visited once, so alpha·lambda is 0
    // when dl is computed below.
    for (PbdConstraint& c : constraints) c.lambda = 0.0;
    for (PbdConstraint& c : constraints) {
        if (c.kind != PbdConstraint::Kind::Stretch) continue;
        const std::size_t a = c.indices[0], b = c.indices[1];
        const double wa = inv_masses[a], wb = inv_masses[b];
        // Two immovable endpoints cannot be corrected.
        if (wa + wb < 1e-15) continue;
        double* pa = x + 3 * a;
        double* pb = x + 3 * b;
        const double d[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
        const double dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Coincident points have no direction to push along.
        if (dist < 1e-12) continue;
        const double alpha = c.compliance / h2;
        // Example: dist = 2, rest = 1, compliance 0 and wa = wb = 1 give dl = −0.5. a then moves
        // 0.5 toward b and b moves 0.5 toward a, so the distance becomes 1.
        const double dl = (-(dist - c.rest_value) - alpha * c.lambda) / (alpha + wa + wb);
        c.lambda = c.lambda + dl;
        for (int k = 0; k < 3; ++k) {
            const double n = d[k] / dist;
            pa[k] = pa[k] + wa * dl * n;
            pb[k] = pb[k] - wb * dl * n;
        }
    }
}

void PbdSolver::add_stretch(std::size_t i, std::size_t j, double compliance) {
    // The rest length is the current distance between the two particles, so the constraint starts
    // satisfied.
    require_length("positions", coords_for(std::max(i, j)), positions.size());
    const double* pi = positions.data() + 3 * i;
    const double* pj = positions.data() + 3 * j;
    const double dx = pi[0] - pj[0], dy = pi[1] - pj[1], dz = pi[2] - pj[2];
    PbdConstraint c;
    c.kind = PbdConstraint::Kind::Stretch;
    c.rest_value = std::sqrt(dx * dx + dy * dy + dz * dz);
    c.compliance = compliance;
    c.indices = {i, j, 0, 0};
    constraints.push_back(c);
}

void PbdSolver::add_volume(std::size_t i, std::size_t j, std::size_t k, std::size_t l, double compliance) {
    PbdConstraint c;
    c.kind = PbdConstraint::Kind::Volume;
    // The rest value is fixed at 1 regardless of the particle positions, and the indices are not
    // checked here.
    c.rest_value = 1.0;
    c.compliance = compliance;
    c.indices = {i, j, k, l};
    constraints.push_back(c);
}

}  // namespace quorvindel::constraints
