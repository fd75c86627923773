// The rigid pipeline step on worlds that hold bodies and joints.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "check.hpp"
#include "core/rigid/world.hpp"

using namespace quorvindel::rigid;
using quorvindel::Vec3;

using namespace qvtest;

// Exact comparison per component with no tolerance; -0.0 equals 0.0 and NaN never matches.
static bool vec_eq(const Vec3& a, const Vec3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Only mass and position differ from a default RigidBody.
static RigidBody dynamic_at(const Vec3& p, double mass = 1.0) {
    RigidBody b;
    b.mass = mass;
    b.position = p;
    return b;
}

// One dynamic body at rest, g = (0, -10, 0), one step of dt 1.
static void gravity_and_damping() {
    // For dt 1 and g = -10, the rows expect -10 × max(0, 1 − damping): 0.5 halves the velocity,
    // and 2 or 3 stops it. The position equals the new velocity because dt is 1.
    const struct {
        double damping, vy;
    } rows[] = {{0.0, -10.0}, {0.5, -5.0}, {2.0, 0.0}, {3.0, 0.0}};
    for (const auto& row : rows) {
        World w({0.0, -10.0, 0.0});
        RigidBody b = dynamic_at({0.0, 0.0, 0.0});
        b.linear_damping = row.damping;
        w.bodies.add(b);
        PhysicsPipeline p;
        p.step(w, 1.0, 1);
        const RigidBody& got = w.bodies.items()[0];
        check(vec_eq(got.velocity, {0.0, row.vy, 0.0}), "velocity with damping " + std::to_string(row.damping));
        check(vec_eq(got.position, {0.0, row.vy, 0.0}), "position with damping " + std::to_string(row.damping));
    }
}

// Static, kinematic and massless bodies keep still; a NaN mass is integrated.
static void skipped_bodies() {
    // The static body has mass 5, so only its static construction keeps it still. The kinematic
    // body keeps velocity 1 but is not moved. NaN mass still integrates to -10 × 0.5 = -5.
    World w({0.0, -10.0, 0.0});
    RigidBody s = RigidBody::static_body(0, {1.0, 2.0, 3.0});
    s.mass = 5.0;
    RigidBody k = dynamic_at({0.0, 0.0, 0.0});
    k.is_kinematic = true;
    k.velocity = {1.0, 0.0, 0.0};
    RigidBody z = dynamic_at({0.0, 0.0, 0.0}, 0.0);
    RigidBody n = dynamic_at({0.0, 0.0, 0.0}, std::numeric_limits<double>::quiet_NaN());
    w.bodies.add(s);
    w.bodies.add(k);
    w.bodies.add(z);
    w.bodies.add(n);
    PhysicsPipeline p;
    p.step(w, 0.5, 1);
    const auto& b = w.bodies.items();
    check(vec_eq(b[0].position, {1.0, 2.0, 3.0}), "static body stays");
    check(vec_eq(b[1].position, {0.0, 0.0, 0.0}) && vec_eq(b[1].velocity, {1.0, 0.0, 0.0}), "kinematic body stays");
    check(vec_eq(b[2].velocity, {0.0, 0.0, 0.0}), "massless body stays");
    check(vec_eq(b[3].velocity, {0.0, -5.0, 0.0}), "NaN-mass body is integrated");
}

// Negative dt with damping: the factor exceeds 1 (1 - k·h with h < 0).
static void backwards_step() {
    // The damping factor is 1 − 0.5 × (−1) = 1.5, so velocity 2 becomes 3 and the position moves 3
    // × (−1) = −3.
    World w({0.0, 0.0, 0.0});
    RigidBody b = dynamic_at({0.0, 0.0, 0.0});
    b.velocity = {2.0, 0.0, 0.0};
    b.linear_damping = 0.5;
    w.bodies.add(b);
    PhysicsPipeline p;
    p.step(w, -1.0, 1);
    check(vec_eq(w.bodies.items()[0].velocity, {3.0, 0.0, 0.0}), "negative dt amplifies velocity");
    check(vec_eq(w.bodies.items()[0].position, {-3.0, 0.0, 0.0}), "negative dt moves backwards");
}

// Two bodies 3 apart, target 1, stiffness 0.8, zero gravity.
static void joint_pass() {
    // Each joint type is expected to act like the distance joint here. Error 3 − 1 = 2, and each
    // body moves 0.8, leaving them 1.4 apart. dt 0 leaves the joint pass as the only motion.
    for (JointType type : {JointType::BallSocket, JointType::Hinge, JointType::Distance}) {
        World w({0.0, 0.0, 0.0});
        w.bodies.add(dynamic_at({0.0, 0.0, 0.0}));
        w.bodies.add(dynamic_at({3.0, 0.0, 0.0}));
        Joint j = Joint::distance(0, 0, 1, {0, 0, 0}, {0, 0, 0}, 1.0);
        j.joint_type = type;
        w.joints.add(j);
        PhysicsPipeline p;
        p.step(w, 0.0, 1);
        const auto& b = w.bodies.items();
        const std::string t = joint_type_name(type);
        check(std::abs(b[0].position[0] - 0.8) < 1e-15, t + ": body A moves 0.8");
        check(std::abs(b[1].position[0] - 2.2) < 1e-15, t + ": body B moves -0.8");
        // Either exact floating equality or a 1e-15 tolerance is accepted for the gap.
        check(b[1].position[0] - b[0].position[0] == 3.0 - 2 * 0.8 ||
                  std::abs(b[1].position[0] - b[0].position[0] - 1.4) < 1e-15,
              t + ": 1.4 apart");
        check(vec_eq(b[0].velocity, {0, 0, 0}), t + ": velocities untouched");
        // A zero dt leaves the time at 0 but still counts one substep.
        check(w.time == 0.0 && p.step_count() == 1, t + ": dt 0 still counts the substep");
    }

    // A static partner stays; the other body takes the whole correction.
    World w({0.0, 0.0, 0.0});
    // The static body keeps its place; the dynamic one is expected at y 2.2, moved 0.8.
    w.bodies.add(RigidBody::static_body(0, {0.0, 0.0, 0.0}));
    w.bodies.add(dynamic_at({0.0, 3.0, 0.0}));
    w.joints.add(Joint::distance(0, 0, 1, {0, 0, 0}, {0, 0, 0}, 1.0));
    PhysicsPipeline p;
    p.step(w, 0.0, 1);
    check(vec_eq(w.bodies.items()[0].position, {0, 0, 0}), "static partner stays");
    check(std::abs(w.bodies.items()[1].position[1] - 2.2) < 1e-15, "dynamic partner moves 0.8");
}

// Joints that do nothing: disabled, missing body, same body, already at target.
static void idle_joints() {
    World w({0.0, 0.0, 0.0});
    w.bodies.add(dynamic_at({0.0, 0.0, 0.0}));
    w.bodies.add(dynamic_at({2.0, 0.0, 0.0}));
    // The four joints are disabled, name body 7 (absent), join body 1 to itself, and have a 2 +
    // 1e-9 target against a 2 gap.
    Joint off = Joint::distance(0, 0, 1, {0, 0, 0}, {0, 0, 0}, 1.0);
    off.enabled = false;
    w.joints.add(off);
    w.joints.add(Joint::distance(0, 0, 7, {0, 0, 0}, {0, 0, 0}, 1.0));
    w.joints.add(Joint::ball_socket(0, 1, 1, {0, 0, 0}));
    w.joints.add(Joint::distance(0, 0, 1, {0, 0, 0}, {0, 0, 0}, 2.0 + 1e-9));
    PhysicsPipeline p;
    // Three substeps of zero dt, so only joints could move anything.
    p.step(w, 0.0, 3);
    check(vec_eq(w.bodies.items()[0].position, {0, 0, 0}) && vec_eq(w.bodies.items()[1].position, {2, 0, 0}),
          "idle joints move nothing");
    check(p.step_count() == 3, "substeps are counted");
}

// Joints act in order: the second measures positions moved by the first.
static void sequential_joints() {
    World w({0.0, 0.0, 0.0});
    w.bodies.add(dynamic_at({0.0, 0.0, 0.0}));
    w.bodies.add(dynamic_at({4.0, 0.0, 0.0}));
    Joint j = Joint::distance(0, 0, 1, {0, 0, 0}, {0, 0, 0}, 2.0);
    // Stiffness 1 corrects the full error of 2, split evenly between the two bodies.
    j.stiffness = 1.0;
    w.joints.add(j);
    w.joints.add(j);
    PhysicsPipeline p;
    p.step(w, 0.0, 1);
    // First: error 2 -> each moves 1 (2 apart). Second: error 0 -> nothing.
    check(vec_eq(w.bodies.items()[0].position, {1, 0, 0}) && vec_eq(w.bodies.items()[1].position, {3, 0, 0}),
          "second joint sees the first one's correction");
}

// Substeps: time grows by n additions of dt/n.
static void substeps() {
    // The expected time repeats the same four additions of 0.025, so exact equality holds despite
    // rounding.
    World w;
    PhysicsPipeline p;
    p.step(w, 0.1, 4);
    double t = 0.0;
    for (int i = 0; i < 4; ++i) t += 0.1 / 4.0;
    check(w.time == t && p.step_count() == 4, "four substeps");
    // Zero substeps runs one substep of the full dt.
    p.step(w, 0.1, 0);
    check(w.time == t + 0.1 && p.step_count() == 5, "substeps 0 counts as 1");
}

int main() {
    gravity_and_damping();
    skipped_bodies();
    backwards_step();
    joint_pass();
    idle_joints();
    sequential_joints();
    substeps();
    return report();
}
