/*
 * Holds particles and index-based constraints and advances them by XPBD substeps. step splits dt
 * into equal substeps; each predicts every free particle by Verlet with gravity scaled by h², then
 * projects every constraint once in insertion order, so later constraints see positions already
 * moved by earlier ones. Velocity is never stored; it is recovered from position minus previous.
 */
#include "core/constraints/xpbd_solver.hpp"

#include <cmath>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "common/vec3.hpp"
#include "core/constraints/checks.hpp"

namespace quorvindel::constraints {

using vec3::dot;
using vec3::length;
using vec3::sub;

std::size_t XpbdSolver::add_particle(const std::array<double, 3>& pos, double inv_mass) {
    // previous equals position, so a new particle starts at rest.
    particles_.push_back(XpbdParticle{pos, pos, inv_mass});
    return particles_.size() - 1;
}

void XpbdSolver::pin_particle(std::size_t idx) {
    // Unknown indices are ignored; zero inverse mass makes step skip the particle's prediction and
    // every projection move.
    if (idx < particles_.size()) particles_[idx].inv_mass = 0.0;
}

std::size_t XpbdSolver::add_distance_constraint(std::size_t a, std::size_t b, double rest_length, double compliance) {
    // Indices are not checked here; the unused third index is 0.
    constraints_.push_back(XpbdConstraint{XpbdConstraint::Kind::Distance, a, b, 0, rest_length, compliance});
    return constraints_.size() - 1;
}

std::size_t XpbdSolver::add_angle_constraint(std::size_t a, std::size_t b, std::size_t c, double rest_angle,
                                             double compliance) {
    constraints_.push_back(XpbdConstraint{XpbdConstraint::Kind::Angle, a, b, c, rest_angle, compliance});
    return constraints_.size() - 1;
}

void XpbdSolver::step(double dt) {
    // A NaN dt is not ≤ 0 and runs (into NaN positions).
    if (dt <= 0.0 || substeps_ == 0) return;
    const double h = dt / static_cast<double>(substeps_);
    const double h2 = h * h;
    // Gravity premultiplied by h², the displacement it adds over one substep in the Verlet update.
    const Vec3 g{gravity_[0] * h2, gravity_[1] * h2, gravity_[2] * h2};
    std::vector<double> lambdas(constraints_.size(), 0.0);
    // Ctrl-C ends the step between two whole substeps of dt / substeps.
    const std::uint64_t work = particles_.size() + constraints_.size();
    for (std::uint32_t s = 0; s < substeps_; ++s) {
        poll_interrupt(work);
        for (XpbdParticle& p : particles_) {
            if (p.inv_mass == 0.0) continue;
            const Vec3 cur = p.position;
            for (int k = 0; k < 3; ++k) p.position[k] = cur[k] + (cur[k] - p.previous[k]) + g[k];
            p.previous = cur;
        }
        // Multipliers restart at zero in each substep; each constraint is projected once per
        // substep, so alpha·lambda is zero at its projection.
        std::fill(lambdas.begin(), lambdas.end(), 0.0);
        for (std::size_t i = 0; i < constraints_.size(); ++i) {
            const XpbdConstraint& c = constraints_[i];
            // Compliance 1e-4 with dt 1/60 and 10 substeps: h = 1/600, h² ≈ 2.78e-6, alpha ≈ 36;
            // compliance 0 gives a rigid constraint.
            const double alpha = c.compliance / h2;
            if (c.kind == XpbdConstraint::Kind::Distance)
                project_distance(c, alpha, lambdas[i]);
            else
                project_angle(c, alpha, lambdas[i]);
        }
    }
}

void XpbdSolver::project_distance(const XpbdConstraint& c, double alpha, double& lambda) {
    const std::size_t n = particles_.size();
    if (c.a >= n || c.b >= n) return;
    XpbdParticle& pa = particles_[c.a];
    XpbdParticle& pb = particles_[c.b];
    const Vec3 d = sub(pb.position, pa.position);
    const double len = length(d);
    // Coincident particles have no direction to push along.
    if (len < 1e-12) return;
    const double wa = pa.inv_mass, wb = pb.inv_mass;
    const double w = wa + wb + alpha;
    // Both particles pinned with zero compliance: nothing can move.
    if (w < 1e-12) return;
    // rest 1, len 1.2, wa = wb = 1, alpha 0: w 2, dl −0.1; a moves 0.1 toward b and b 0.1 toward
    // a, leaving length 1.
    const double dl = (-(len - c.rest) - alpha * lambda) / w;
    lambda += dl;
    const Vec3 dir{d[0] / len, d[1] / len, d[2] / len};
    if (wa > 0.0)
        for (int k = 0; k < 3; ++k) pa.position[k] -= wa * dl * dir[k];
    if (wb > 0.0)
        for (int k = 0; k < 3; ++k) pb.position[k] += wb * dl * dir[k];
}

void XpbdSolver::project_angle(const XpbdConstraint& c, double alpha, double& lambda) {
    const std::size_t n = particles_.size();
    if (c.a >= n || c.b >= n || c.c >= n) return;
    XpbdParticle& pa = particles_[c.a];
    XpbdParticle& pb = particles_[c.b];
    XpbdParticle& pc = particles_[c.c];
    const Vec3 u = sub(pa.position, pb.position);
    const Vec3 v = sub(pc.position, pb.position);
    const double lu = length(u), lv = length(v);
    if (lu < 1e-12 || lv < 1e-12) return;
    // Clamped so rounding cannot push acos outside its domain; theta is the angle at apex b
    // between a − b and c − b.
    const double cos_t = clamp_keep_nan(dot(u, v) / (lu * lv), -1.0, 1.0);
    const double theta = std::acos(cos_t);
    // sin θ floored at 1e-12 so straight or folded angles do not divide by zero in the gradients.
    const double s = num::max_ignore_nan(std::sqrt(1.0 - cos_t * cos_t), 1e-12);
    Vec3 ga, gb, gc;
    for (int k = 0; k < 3; ++k) {
        const double eu = u[k] / lu, ev = v[k] / lv;
        ga[k] = -(ev - cos_t * eu) / (lu * s);
        gc[k] = -(eu - cos_t * ev) / (lv * s);
        // Translating all three points leaves the angle unchanged, so the apex gradient is minus
        // the sum of the other two.
        gb[k] = -(ga[k] + gc[k]);
    }
    const double w = pa.inv_mass * dot(ga, ga) + pb.inv_mass * dot(gb, gb) + pc.inv_mass * dot(gc, gc) + alpha;
    if (w < 1e-12) return;
    const double dl = (-(theta - c.rest) - alpha * lambda) / w;
    lambda += dl;
    // a, b and c may name the same particle; the moves apply one after another.
    if (pa.inv_mass > 0.0)
        for (int k = 0; k < 3; ++k) pa.position[k] += pa.inv_mass * dl * ga[k];
    if (pb.inv_mass > 0.0)
        for (int k = 0; k < 3; ++k) pb.position[k] += pb.inv_mass * dl * gb[k];
    if (pc.inv_mass > 0.0)
        for (int k = 0; k < 3; ++k) pc.position[k] += pc.inv_mass * dl * gc[k];
}

std::array<double, 3> XpbdSolver::particle_velocity(std::size_t idx, double dt) const {
    if (dt <= 0.0 || idx >= particles_.size()) return {0.0, 0.0, 0.0};
    const XpbdParticle& p = particles_[idx];
    // position − previous is the displacement over the last substep of step, so the result is that
    // displacement divided by the dt passed here.
    const double inv = 1.0 / dt;
    return {(p.position[0] - p.previous[0]) * inv, (p.position[1] - p.previous[1]) * inv,
            (p.position[2] - p.previous[2]) * inv};
}

std::vector<double> XpbdSolver::all_positions() const {
    std::vector<double> out;
    out.reserve(particles_.size() * 3);
    // Flat x, y, z per particle in index order.
    for (const XpbdParticle& p : particles_) out.insert(out.end(), p.position.begin(), p.position.end());
    return out;
}

}  // namespace quorvindel::constraints
