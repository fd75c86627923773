/*
 * Steps the rigid world in place. Each substep first integrates every dynamic body under gravity
 * with linear damping, then moves joint-linked bodies toward their target distances. Joint
 * correction changes positions only, so velocities stay as integration left them, and orientations
 * and angular velocities are never touched.
 */
#include "core/rigid/world.hpp"

#include <cmath>

#include "common/interrupt.hpp"
#include "common/number_format.hpp"

namespace quorvindel::rigid {

namespace {

// Fraction of a joint's distance error removed per substep, before stiffness.
constexpr double kJointCorrection = 0.5;
// Below this length the unit direction n would divide by nearly zero, so bodies at the same point
// are skipped.
constexpr double kMinJointLength = 1e-12;
constexpr double kJointTolerance = 1e-8;

// The damping factor is d = 1 - linear_damping·h, clamped at 0, with NaN giving 0. At h 0.01,
// damping 2 gives 0.98, while damping 200 gives t = -1 and d = 0, which stops the body. Velocity
// is updated first, and the position step uses the new velocity.
void integrate_bodies(std::vector<RigidBody>& bodies, const Vec3& g, double h) {
    for (RigidBody& b : bodies) {
        if (b.is_static || b.is_kinematic || b.mass <= 0.0) continue;  // NaN mass is integrated
        const double t = 1.0 - b.linear_damping * h;
        const double d = std::isnan(t) ? 0.0 : (t > 0.0 ? t : 0.0);
        for (int i = 0; i < 3; ++i) b.velocity[i] = (b.velocity[i] + g[i] * h) * d;
        for (int i = 0; i < 3; ++i) b.position[i] = b.position[i] + b.velocity[i] * h;
    }
}

// movable_only skips only static bodies, so kinematic bodies are still moved by joint correction.
RigidBody* find_body(std::vector<RigidBody>& bodies, std::uint32_t handle, bool movable_only) {
    for (RigidBody& b : bodies)
        if (b.handle == handle && !(movable_only && b.is_static)) return &b;
    return nullptr;
}

// Joints run in list order, and each one sees positions already moved by earlier joints. Example:
// dist 3, target 2 and stiffness 0.8 give c = 0.4, so both bodies move 0.4 toward each other and
// end 2.2 apart, or 2.6 apart when one of them is static.
void correct_joints(std::vector<RigidBody>& bodies, const std::vector<Joint>& joints) {
    for (const Joint& j : joints) {
        if (!j.enabled) continue;
        const RigidBody* a = find_body(bodies, j.body_a, false);
        const RigidBody* b = find_body(bodies, j.body_b, false);
        if (!a || !b) continue;
        const Vec3 delta{b->position[0] - a->position[0], b->position[1] - a->position[1],
                         b->position[2] - a->position[2]};
        const double dist = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
        if (dist < kMinJointLength) continue;
        const double err = dist - j.target_distance;
        if (std::abs(err) < kJointTolerance) continue;
        const double c = err * j.stiffness * kJointCorrection;
        const Vec3 n{delta[0] / dist, delta[1] / dist, delta[2] / dist};
        // A static partner stays put; the other body then takes the whole c.
        if (RigidBody* ma = find_body(bodies, j.body_a, true))
            for (int i = 0; i < 3; ++i) ma->position[i] += c * n[i];
        if (RigidBody* mb = find_body(bodies, j.body_b, true))
            for (int i = 0; i < 3; ++i) mb->position[i] -= c * n[i];
    }
}

}  // namespace

std::string PipelineConfig::repr() const { return "PyPipelineConfig(gravity=" + fmt::repr_vec(gravity) + ")"; }

std::string World::repr() const {
    std::string s =
        "PyWorld(bodies=" + std::to_string(bodies.len()) + ", joints=" + std::to_string(joints.len()) + ", time=";
    fmt::append_fixed(s, time, 3);
    s += ')';
    return s;
}

void PhysicsPipeline::step(World& world, double dt, std::uint32_t substeps) {
    // Zero substeps is treated as one, so h stays dt.
    const std::uint32_t n = substeps == 0 ? 1 : substeps;
    const double h = dt / static_cast<double>(n);
    std::vector<RigidBody>& bodies = world.bodies.items();
    const std::vector<Joint>& joints = world.joints.items();
    // Ctrl-C ends the call between two whole substeps: time, step count and
    // bodies are those of the substeps done. A joint looks its bodies up.
    const std::uint64_t work = work_product(joints.size() + 1, bodies.size() + 1);
    // work is computed once before the loop because no substep adds or removes bodies or joints.
    for (std::uint32_t k = 0; k < n; ++k) {
        poll_interrupt(work);
        integrate_bodies(bodies, world.config.gravity, h);
        correct_joints(bodies, joints);
        world.time += h;
        // Counts substeps, not calls: step(world, 0.1, 4) adds 4 and advances time by four steps
        // of 0.025.
        ++step_count_;
    }
}

std::string PhysicsPipeline::repr() const { return "PyPhysicsPipeline(steps=" + std::to_string(step_count_) + ")"; }

}  // namespace quorvindel::rigid
