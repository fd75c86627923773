// One step of the primary world: integrate, contacts, constraints, sleep,
// time. Every phase walks the bodies in slot order, so the same inputs give
// the same results to the last bit.
#include <cmath>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/world/physics_world.hpp"

namespace quorvindel::world {

void PhysicsWorld::step(double dt) {
    integrate(dt);
    detect_and_resolve_contacts(dt);
    project_constraints();
    update_sleep(dt);
    time_ += dt;
}

void PhysicsWorld::step_substeps(double dt, std::uint32_t substeps) {
    const std::uint32_t n = substeps == 0 ? 1 : substeps;
    const double sub_dt = dt / static_cast<double>(n);
    // Ctrl-C ends the call between two whole substeps (time and bodies are
    // those of the substeps done). Work per substep: at most every pair.
    const std::uint64_t work = work_product(slots_.size(), slots_.size()) + 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        poll_interrupt(work);
        step(sub_dt);
    }
}

// Semi-implicit Euler for every awake dynamic body; then every accumulator is
// cleared, static and sleeping bodies included.
void PhysicsWorld::integrate(double dt) {
    const Vec3 g = config_.gravity;
    for (BodySlot& slot : slots_) {
        if (!slot.body) continue;
        Body& b = *slot.body;
        if (!b.is_static && !b.sleeping) {
            const double inv_mass = b.mass > 0.0 ? 1.0 / b.mass : 0.0;
            const double lin_factor = num::max_ignore_nan(0.0, 1.0 - b.linear_damping * dt);
            for (int k = 0; k < 3; ++k)
                b.velocity[k] = (b.velocity[k] + (b.mass * g[k] + b.force[k]) * inv_mass * dt) * lin_factor;
            for (int k = 0; k < 3; ++k) b.position[k] = b.position[k] + b.velocity[k] * dt;

            const double inertia = b.scalar_inertia();
            const double inv_inertia = inertia > 1e-12 ? 1.0 / inertia : 0.0;
            const double ang_factor = num::max_ignore_nan(0.0, 1.0 - b.angular_damping * dt);
            for (int k = 0; k < 3; ++k)
                b.angular_velocity[k] = (b.angular_velocity[k] + b.torque[k] * inv_inertia * dt) * ang_factor;

            // ω is a world-frame vector (torques and r × J add to it), so
            // dq/dt = ½ (ω, 0) ⊗ q: q += h · ((ω, 0) ⊗ q), from the old
            // components, then normalise.
            const double h = 0.5 * dt;
            const auto [wx, wy, wz] = b.angular_velocity;
            const auto [x, y, z, w] = b.orientation;
            b.orientation = quat_normalize({
                x + h * (w * wx + wy * z - wz * y),
                y + h * (w * wy + wz * x - wx * z),
                z + h * (w * wz + wx * y - wy * x),
                w + h * (-x * wx - y * wy - z * wz),
            });
        }
        b.force = {0.0, 0.0, 0.0};
        b.torque = {0.0, 0.0, 0.0};
    }
}

// Position-level projection of enabled Distance and PointToPoint constraints
// on the bodies' centres; velocities are left alone and sleepers stay asleep.
void PhysicsWorld::project_constraints() {
    for (const Constraint& con : constraints_) {
        if (!con.enabled) continue;
        if (con.kind != ConstraintType::Distance && con.kind != ConstraintType::PointToPoint) continue;
        Body* a = body(con.body_a);
        Body* b = body(con.body_b);
        if (!a || !b) continue;
        const double inv_a = a->is_static ? 0.0 : (a->mass > 0.0 ? 1.0 / a->mass : 0.0);
        const double inv_b = b->is_static ? 0.0 : (b->mass > 0.0 ? 1.0 / b->mass : 0.0);
        const double target = con.kind == ConstraintType::PointToPoint ? 0.0 : con.distance;
        const Vec3 d{b->position[0] - a->position[0], b->position[1] - a->position[1], b->position[2] - a->position[2]};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (len < 1e-12 || std::fabs(len - target) < 1e-8 || inv_a + inv_b < 1e-15) continue;
        const Vec3 n{d[0] / len, d[1] / len, d[2] / len};
        const double s = (len - target) * con.stiffness / (inv_a + inv_b);
        if (!a->is_static)
            for (int k = 0; k < 3; ++k) a->position[k] += n[k] * s * inv_a;
        if (!b->is_static)
            for (int k = 0; k < 3; ++k) b->position[k] -= n[k] * s * inv_b;
    }
}

void PhysicsWorld::update_sleep(double dt) {
    if (!config_.sleep_enabled) return;
    const double lin = config_.linear_sleep_threshold;
    const double ang = config_.angular_sleep_threshold;
    for (BodySlot& slot : slots_) {
        if (!slot.body) continue;
        Body& b = *slot.body;
        if (!b.can_sleep || b.is_static || b.sleeping) continue;
        const Vec3& v = b.velocity;
        const Vec3& w = b.angular_velocity;
        const double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double spin = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (speed < lin && spin < ang) {
            b.sleep_timer += dt;
            if (b.sleep_timer >= config_.time_before_sleep) {
                b.sleeping = true;
                b.velocity = {0.0, 0.0, 0.0};
                b.angular_velocity = {0.0, 0.0, 0.0};
            }
        } else {
            b.sleep_timer = 0.0;
        }
    }
}

}  // namespace quorvindel::world
