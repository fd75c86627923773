// The primary rigid-body world: a slot arena of bodies addressed by integer
// handles (slot indices, freed slots reused last freed first), one embedded
// config, the contacts of the last step, constraints and the simulated time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/quaternion.hpp"
#include "core/world/body_config.hpp"
#include "core/world/constraint.hpp"
#include "core/world/pair_grid.hpp"
#include "core/world/sim_config.hpp"

namespace quorvindel::world {

using Handle = std::uint32_t;

struct Body {
    std::vector<ColliderShape> shapes;
    std::optional<std::string> tag;
    Vec3 position{0.0, 0.0, 0.0};
    Vec3 velocity{0.0, 0.0, 0.0};
    Quat orientation{0.0, 0.0, 0.0, 1.0};
    Vec3 angular_velocity{0.0, 0.0, 0.0};
    double mass = 0.0;
    double friction = 0.5;
    double restitution = 0.3;
    double linear_damping = 0.0;
    double angular_damping = 0.0;
    Vec3 force{0.0, 0.0, 0.0};
    Vec3 torque{0.0, 0.0, 0.0};
    double sleep_timer = 0.0;
    bool is_static = false;
    bool sleeping = false;
    bool can_sleep = true;

    // The radius of the first Sphere collider, the only one that takes part
    // in contacts and ray casts; nullopt when the body has no sphere.
    std::optional<double> first_sphere_radius() const;
    // The body's one moment of inertia: 0.4·m·r² of its first sphere, or the
    // mean principal moment of its first box, or 0.4·m without either.
    double scalar_inertia() const;
};

struct BodySlot {
    std::optional<Body> body;
    std::uint32_t generation = 0;
};

// One contact of the last step. The normal points from body_a to body_b.
struct ContactResult {
    Vec3 contact_point{0.0, 0.0, 0.0};
    Vec3 normal{0.0, 0.0, 0.0};
    double depth = 0.0;
    double friction = 0.0;
    double restitution = 0.0;
    double impulse = 0.0;
    Handle body_a = 0;
    Handle body_b = 0;

    bool is_colliding() const { return depth > 0.0; }
    // "ContactResult(bodies=(a, b), depth=d, impulse=j)", numbers to 4 decimals.
    std::string repr() const;
};

// How the contact phase finds the overlapping pairs. Every choice gives the
// same results to the last bit: AllPairs is the plain loop over every pair,
// Grid files the spheres in a grid whenever their positions allow it, and
// Automatic does so only where the grid is expected to be faster.
enum class PairSearch : unsigned char { Automatic, AllPairs, Grid };

class PhysicsWorld {
public:
    PhysicsWorld() = default;
    explicit PhysicsWorld(const SimConfig& config) : config_(config) {}

    Handle add_rigid_body(const RigidBodyConfig& config);
    bool remove_body(Handle h);
    void reset();

    // nullptr for an invalid handle (out of range or an emptied slot).
    Body* body(Handle h) { return h < slots_.size() && slots_[h].body ? &*slots_[h].body : nullptr; }
    const Body* body(Handle h) const { return h < slots_.size() && slots_[h].body ? &*slots_[h].body : nullptr; }

    // Per-body commands; an invalid handle makes each a no-op. The setters,
    // wake_body and sleep_body act on static bodies too; force, torque and
    // impulse pass them over.
    void set_position(Handle h, const Vec3& p);
    void set_velocity(Handle h, const Vec3& v);
    void set_angular_velocity(Handle h, const Vec3& w);
    void set_orientation(Handle h, const Quat& q);
    void apply_force(Handle h, const Vec3& f, const std::optional<Vec3>& point);
    void apply_torque(Handle h, const Vec3& t);
    void apply_impulse(Handle h, const Vec3& j, const std::optional<Vec3>& point);
    void wake_body(Handle h);
    void sleep_body(Handle h);

    std::vector<Handle> bodies_in_aabb(const Vec3& lo, const Vec3& hi) const;
    std::optional<std::pair<Handle, double>> raycast(const Vec3& origin, const Vec3& dir, double max_dist) const;

    void step(double dt);
    void step_substeps(double dt, std::uint32_t substeps);

    std::size_t body_count() const;
    std::size_t sleeping_count() const;
    std::vector<Handle> active_handles() const;
    std::size_t slot_count() const { return slots_.size(); }
    const std::vector<BodySlot>& slots() const { return slots_; }

    const std::vector<ContactResult>& contacts() const { return contacts_; }
    const std::vector<Constraint>& constraints() const { return constraints_; }
    double time() const { return time_; }
    const SimConfig& config() const { return config_; }
    void set_gravity(const Vec3& g) { config_.gravity = g; }
    // "PhysicsWorld(bodies=n, time=t, gravity=(x, y, z))", time to 3 decimals
    // and gravity to 2.
    std::string repr() const;

    // Not part of the Python faces: lets the C++ tests step the same world
    // with each pair search and see which one the last step started with.
    void set_pair_search(PairSearch p) { pair_search_ = p; }
    PairSearch last_pair_search() const { return last_pair_search_; }

private:
    friend struct ContactPass;  // the contact phase's pair loops

    void integrate(double dt);
    void detect_and_resolve_contacts(double dt);
    bool prepare_grid();
    void project_constraints();
    void update_sleep(double dt);

    std::vector<BodySlot> slots_;
    std::vector<Handle> free_list_;
    SimConfig config_;
    std::vector<ContactResult> contacts_;
    std::vector<Constraint> constraints_;
    double time_ = 0.0;
    PairSearch pair_search_ = PairSearch::Automatic;
    PairSearch last_pair_search_ = PairSearch::AllPairs;

    // Reused between steps so the pair loop allocates nothing: the spheres
    // of the step in slot order, positions and radii packed contiguously.
    struct SphereState {
        Handle slot;
        bool movable;  // neither static nor sleeping, mass > 0
        double mass;
        double inv_mass;  // 0 for static, sleeping or massless bodies
        double friction;
        double restitution;
        double vx, vy, vz;
    };
    struct PairScratch {
        std::vector<double> x, y, z, r;
        std::vector<SphereState> state;
        PairGrid grid;
        std::vector<unsigned char> outside;    // kept out of the grid: a radius far above the rest
        std::vector<std::uint32_t> outsiders;  // their indices, ascending
        std::vector<std::uint32_t> candidates;
        int skip_steps = 0;  // steps left before the grid is weighed again
    };
    PairScratch scratch_;
};

}  // namespace quorvindel::world
