// One step of the primary world: integrate, contacts, constraints, sleep,
// time. Every phase walks the bodies in slot order, so the same inputs give
// the same results to the last bit.
#include <cmath>
#include <cstring>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/world/physics_world.hpp"

namespace quorvindel::world {

namespace {

// First j in [j, n) whose sphere overlaps the sphere (a, ra), or n. The test
// is "not (|d|² >= (ra + rj)²)", so a NaN counts as an overlap. Eight
// candidates are tested at once with vector arithmetic that is lane for lane
// the scalar form (same operations, same order, no contraction), so the
// result is identical; the first hit is then located by the scalar loop.
std::size_t next_overlap(const double* px, const double* py, const double* pz, const double* pr, double ax,
                         double ay, double az, double ra, std::size_t j, std::size_t n) {
#if defined(__GNUC__)
    using V = double __attribute__((vector_size(16)));  // two lanes on every target
    constexpr std::size_t kLanes = 2, kBlock = 8;
    using M = long long __attribute__((vector_size(16)));
    while (j + kBlock <= n) {
        M apart = {-1, -1};
        for (std::size_t k = j; k < j + kBlock; k += kLanes) {
            V x, y, z, r;
            std::memcpy(&x, px + k, sizeof x);
            std::memcpy(&y, py + k, sizeof y);
            std::memcpy(&z, pz + k, sizeof z);
            std::memcpy(&r, pr + k, sizeof r);
            const V dx = x - ax, dy = y - ay, dz = z - az;
            const V rs = ra + r;
            apart &= dx * dx + dy * dy + dz * dz >= rs * rs;
        }
        if (!(apart[0] & apart[1])) break;
        j += kBlock;
    }
#endif
    for (; j < n; ++j) {
        const double dx = px[j] - ax, dy = py[j] - ay, dz = pz[j] - az;
        const double rs = ra + pr[j];
        if (!(dx * dx + dy * dy + dz * dz >= rs * rs)) return j;
    }
    return n;
}

}  // namespace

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

// Every pair of first spheres in slot order (i < j), brute force. A contact
// applies a restitution impulse along the normal and a positional push that
// the two bodies share by their inverse masses. Both act at once, so later
// pairs see the moved bodies. Sleeping, static and massless bodies are
// immovable here, and a contact never wakes a body.
void PhysicsWorld::detect_and_resolve_contacts(double dt) {
    contacts_.clear();

    // Pack the spheres in slot order; positions and radii contiguous for the
    // scan, the rest beside them. Written back after the loop.
    PairScratch& s = scratch_;
    s.x.clear();
    s.y.clear();
    s.z.clear();
    s.r.clear();
    s.state.clear();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].body) continue;
        const Body& b = *slots_[i].body;
        const std::optional<double> radius = b.first_sphere_radius();
        if (!radius || *radius <= 0.0) continue;
        const bool movable = !b.is_static && !b.sleeping && b.mass > 0.0;
        s.x.push_back(b.position[0]);
        s.y.push_back(b.position[1]);
        s.z.push_back(b.position[2]);
        s.r.push_back(*radius);
        s.state.push_back(SphereState{static_cast<Handle>(i), movable, b.mass, movable ? 1.0 / b.mass : 0.0,
                                      b.friction, b.restitution, b.velocity[0], b.velocity[1],
                                      b.velocity[2]});
    }

    const std::size_t n = s.r.size();
    double* const px = s.x.data();
    double* const py = s.y.data();
    double* const pz = s.z.data();
    const double* const pr = s.r.data();
    const double correction = config_.baumgarte_factor;
    const double dt_floor = num::max_ignore_nan(dt, 1e-6);

    for (std::size_t i = 0; i + 1 < n; ++i) {
        SphereState& a = s.state[i];
        const double ra = pr[i];
        std::size_t j = i + 1;
        while (true) {
            // Scan for the next overlap with the current position of i. The
            // test is "not (|d|² >= (rA + rB)²)" so a NaN counts as contact.
            const double ax = px[i], ay = py[i], az = pz[i];
            j = next_overlap(px, py, pz, pr, ax, ay, az, ra, j, n);
            if (j >= n) break;

            SphereState& b = s.state[j];
            const double rb = pr[j];
            const double dx = px[j] - ax, dy = py[j] - ay, dz = pz[j] - az;
            const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
            double nx = 0.0, ny = 1.0, nz = 0.0;
            if (dist > 1e-12) {
                nx = dx / dist;
                ny = dy / dist;
                nz = dz / dist;
            }
            const double friction = (a.friction + b.friction) / 2.0;
            const double e = (a.restitution + b.restitution) / 2.0;
            const double vrel = (b.vx - a.vx) * nx + (b.vy - a.vy) * ny + (b.vz - a.vz) * nz;
            const double k_sum = a.inv_mass + b.inv_mass;
            double impulse = 0.0;
            if (vrel < 0.0 && k_sum > 1e-12) impulse = -(1.0 + e) * vrel / k_sum;
            const double depth = ra + rb - dist;
            contacts_.push_back(ContactResult{{ax + ra * nx, ay + ra * ny, az + ra * nz},
                                              {nx, ny, nz},
                                              depth,
                                              friction,
                                              e,
                                              impulse,
                                              a.slot,
                                              b.slot});

            const double c = correction * depth / dt_floor;
            const bool shared = k_sum > 0.0;
            if (a.movable) {
                a.vx -= nx * impulse / a.mass;
                a.vy -= ny * impulse / a.mass;
                a.vz -= nz * impulse / a.mass;
                const double push = shared ? c * dt * a.inv_mass / k_sum : 0.0;
                px[i] -= nx * push;
                py[i] -= ny * push;
                pz[i] -= nz * push;
            }
            if (b.movable) {
                b.vx += nx * impulse / b.mass;
                b.vy += ny * impulse / b.mass;
                b.vz += nz * impulse / b.mass;
                const double push = shared ? c * dt * b.inv_mass / k_sum : 0.0;
                px[j] += nx * push;
                py[j] += ny * push;
                pz[j] += nz * push;
            }
            ++j;
        }
    }

    for (std::size_t i = 0; i < n; ++i) {
        const SphereState& st = s.state[i];
        if (!st.movable) continue;
        Body& b = *slots_[st.slot].body;
        b.position = {px[i], py[i], pz[i]};
        b.velocity = {st.vx, st.vy, st.vz};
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
        const Vec3 d{b->position[0] - a->position[0], b->position[1] - a->position[1],
                     b->position[2] - a->position[2]};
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
