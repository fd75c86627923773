/*
 * Implements the body store, per-body commands and queries of PhysicsWorld, plus the Body helpers
 * they use. Bodies live in optional slots indexed by handle; removal empties a slot, bumps its
 * generation and pushes the index onto free_list_, and add_rigid_body reuses the last freed index
 * before growing the vector. Every command first resolves its handle through body(), so
 * out-of-range or emptied handles do nothing. Commands that change state clear the sleeping flag,
 * and force and torque only accumulate on the body. Each query scans all slots in slot order.
 */
#include "core/world/physics_world.hpp"

#include <cmath>
#include <limits>

#include "common/error.hpp"
#include "core/world/world_records.hpp"

namespace quorvindel::world {

using vec3::cross;
using vec3::length;

// ---------------------------------------------------------------------------
// Body

std::optional<double> Body::first_sphere_radius() const {
    for (const ColliderShape& s : shapes)
        if (s.kind == ColliderShape::Kind::Sphere) return s.a;
    return std::nullopt;
}

double Body::scalar_inertia() const {
    const double m = mass;
    // Non-positive mass gives zero inertia, which apply_impulse treats as no angular response.
    if (m <= 0.0) return 0.0;
    for (const ColliderShape& s : shapes) {
        // The first sphere or box in collider order wins; for example mass 2 and radius 0.5 give
        // 0.4·2·0.25 = 0.2.
        if (s.kind == ColliderShape::Kind::Sphere) return 0.4 * m * s.a * s.a;
        if (s.kind == ColliderShape::Kind::Box)  // mean of the three principal moments
            return BoxBody{m, {s.a, s.b, s.c}}.compute_moment_of_inertia_box().trace() / 3.0;
    }
    return 0.4 * m;  // a unit sphere
}

// ---------------------------------------------------------------------------
// Body store

Handle PhysicsWorld::add_rigid_body(const RigidBodyConfig& c) {
    Body b;
    b.shapes = c.shapes;
    b.tag = c.tag;
    b.position = c.position;
    b.velocity = c.velocity;
    b.orientation = c.orientation;
    b.angular_velocity = c.angular_velocity;
    b.mass = c.mass;
    b.friction = c.friction;
    b.restitution = c.restitution;
    b.linear_damping = c.linear_damping;
    b.angular_damping = c.angular_damping;
    b.is_static = c.is_static;
    b.can_sleep = c.can_sleep;
    // remove_body already bumped the generation, so a slot gains two per remove-and-reuse cycle.
    if (!free_list_.empty()) {
        Handle h = free_list_.back();
        free_list_.pop_back();
        slots_[h].body = std::move(b);
        slots_[h].generation += 1;
        return h;
    }
    // Handles are 32-bit slot indices.
    constexpr std::size_t kMaxSlots = std::size_t{std::numeric_limits<Handle>::max()} + 1;
    // kMaxSlots is 2^32, checked before push_back so the new index still fits in a Handle.
    if (slots_.size() >= kMaxSlots) throw Error::world_at_capacity(kMaxSlots);
    slots_.push_back(BodySlot{std::move(b), 0});
    return static_cast<Handle>(slots_.size() - 1);
}

bool PhysicsWorld::remove_body(Handle h) {
    // An emptied slot fails here, so removing twice returns false and never files the index on the
    // free list twice.
    if (!body(h)) return false;
    slots_[h].body.reset();
    slots_[h].generation += 1;
    free_list_.push_back(h);
    return true;
}

// Dropping the free list restarts handles from 0; the config, pair search choice and scratch
// buffers are kept.
void PhysicsWorld::reset() {
    slots_.clear();
    free_list_.clear();
    contacts_.clear();
    constraints_.clear();
    time_ = 0.0;
}

void PhysicsWorld::set_position(Handle h, const Vec3& p) {
    if (Body* b = body(h)) {
        b->position = p;
        b->sleeping = false;
    }
}

void PhysicsWorld::set_velocity(Handle h, const Vec3& v) {
    if (Body* b = body(h)) {
        b->velocity = v;
        b->sleeping = false;
    }
}

void PhysicsWorld::set_angular_velocity(Handle h, const Vec3& w) {
    if (Body* b = body(h)) {
        b->angular_velocity = w;
        b->sleeping = false;
    }
}

void PhysicsWorld::set_orientation(Handle h, const Quat& q) {
    if (Body* b = body(h)) {
        b->orientation = quat_normalize(q);
        b->sleeping = false;
    }
}

void PhysicsWorld::apply_force(Handle h, const Vec3& f, const std::optional<Vec3>& point) {
    Body* b = body(h);
    if (!b || b->is_static) return;
    for (int k = 0; k < 3; ++k) b->force[k] += f[k];
    // The torque is r×f about the body's position, e.g. force (0,1,0) at one unit along x adds
    // (0,0,1).
    if (point) {
        const Vec3 r{(*point)[0] - b->position[0], (*point)[1] - b->position[1], (*point)[2] - b->position[2]};
        const Vec3 t = cross(r, f);
        for (int k = 0; k < 3; ++k) b->torque[k] += t[k];
    }
    b->sleeping = false;
}

void PhysicsWorld::apply_torque(Handle h, const Vec3& t) {
    Body* b = body(h);
    if (!b || b->is_static) return;
    for (int k = 0; k < 3; ++k) b->torque[k] += t[k];
    b->sleeping = false;
}

void PhysicsWorld::apply_impulse(Handle h, const Vec3& j, const std::optional<Vec3>& point) {
    Body* b = body(h);
    if (!b || b->is_static) return;
    // A massless dynamic body gets no linear change, but can still spin if a point is given.
    const double inv_mass = b->mass > 0.0 ? 1.0 / b->mass : 0.0;
    for (int k = 0; k < 3; ++k) b->velocity[k] += j[k] * inv_mass;
    if (point) {
        const double inertia = b->scalar_inertia();
        // Uses one scalar moment, so the angular response ignores orientation and the axes of a
        // box.
        const double inv_inertia = inertia > 1e-12 ? 1.0 / inertia : 0.0;
        const Vec3 r{(*point)[0] - b->position[0], (*point)[1] - b->position[1], (*point)[2] - b->position[2]};
        const Vec3 l = cross(r, j);
        for (int k = 0; k < 3; ++k) b->angular_velocity[k] += l[k] * inv_inertia;
    }
    b->sleeping = false;
}

void PhysicsWorld::wake_body(Handle h) {
    if (Body* b = body(h)) {
        b->sleeping = false;
        b->sleep_timer = 0.0;
    }
}

// Unlike wake_body, this leaves sleep_timer as it is.
void PhysicsWorld::sleep_body(Handle h) {
    if (Body* b = body(h)) {
        b->sleeping = true;
        b->velocity = {0.0, 0.0, 0.0};
        b->angular_velocity = {0.0, 0.0, 0.0};
    }
}

std::vector<Handle> PhysicsWorld::bodies_in_aabb(const Vec3& lo, const Vec3& hi) const {
    std::vector<Handle> out;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].body) continue;
        const Vec3& p = slots_[i].body->position;
        // Inclusive test on the centre only; a body's extent is not considered.
        if (lo[0] <= p[0] && p[0] <= hi[0] && lo[1] <= p[1] && p[1] <= hi[1] && lo[2] <= p[2] && p[2] <= hi[2])
            out.push_back(static_cast<Handle>(i));
    }
    return out;
}

std::optional<std::pair<Handle, double>> PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir,
                                                               double max_dist) const {
    const double len = length(dir);
    // A near-zero direction cannot be normalised, so it returns no hit.
    if (len < 1e-12) return std::nullopt;
    const Vec3 d{dir[0] / len, dir[1] / len, dir[2] / len};
    double best = max_dist;
    std::optional<Handle> hit;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].body) continue;
        const Body& b = *slots_[i].body;
        const std::optional<double> radius = b.first_sphere_radius();
        if (!radius || *radius <= 0.0) continue;
        const double r = *radius;
        const Vec3 oc{origin[0] - b.position[0], origin[1] - b.position[1], origin[2] - b.position[2]};
        // With unit d this solves t² + 2·bq·t + (|oc|² − r²) = 0; origin (−5,0,0), sphere at 0
        // with r = 1 gives bq = −5, disc = 1, t = 4.
        const double bq = oc[0] * d[0] + oc[1] * d[1] + oc[2] * d[2];
        const double disc = bq * bq - ((oc[0] * oc[0] + oc[1] * oc[1] + oc[2] * oc[2]) - r * r);
        if (disc < 0.0) continue;
        double t = -bq - std::sqrt(disc);
        if (t < 0.0) t = -bq + std::sqrt(disc);  // origin inside, or sphere behind
        // The strict test rejects a hit exactly at max_dist, and on equal distances the lower slot
        // index is kept.
        if (0.0 <= t && t < best) {
            best = t;
            hit = static_cast<Handle>(i);
        }
    }
    if (!hit) return std::nullopt;
    return std::make_pair(*hit, best);
}

std::size_t PhysicsWorld::body_count() const {
    std::size_t n = 0;
    // Counts by scanning every slot, so the cost grows with slot_count rather than with the live
    // bodies.
    for (const BodySlot& s : slots_) n += s.body ? 1 : 0;
    return n;
}

std::size_t PhysicsWorld::sleeping_count() const {
    std::size_t n = 0;
    for (const BodySlot& s : slots_) n += (s.body && s.body->sleeping) ? 1 : 0;
    return n;
}

std::vector<Handle> PhysicsWorld::active_handles() const {
    std::vector<Handle> out;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].body) out.push_back(static_cast<Handle>(i));
    return out;
}

}  // namespace quorvindel::world
