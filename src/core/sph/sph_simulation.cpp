// Presets, particle creation, the step and the bulk editing operations of
// the sph submodule's simulation.
#include "core/sph/sph_simulation.hpp"

#include <cmath>
#include <stdexcept>

#include "common/numeric.hpp"

namespace quorvindel::sph {

// The water preset: smoothing length 0.1, rest density 1000, stiffness 200, viscosity 0.01,
// gravity -9.81 along y and particle mass 0.02, the same values as the SphParams defaults; the
// restitution of 0.3 only matters once floor_enabled is set.
SphConfig SphConfig::water() {
    SphConfig c;
    c.params = SphParams{0.1, 1000.0, 200.0, 0.01, {0.0, -9.81, 0.0}, 0.02};
    c.floor_y = 0.0;
    c.floor_restitution = 0.3;
    c.floor_enabled = false;
    return c;
}

// The gas preset has no gravity, and its restitution of 1.0 means an enabled floor reflects
// downward speed in full.
SphConfig SphConfig::gas() {
    SphConfig c;
    c.params = SphParams{0.2, 1.2, 50.0, 1.81e-5, {0.0, 0.0, 0.0}, 0.001};
    c.floor_y = 0.0;
    c.floor_restitution = 1.0;
    c.floor_enabled = false;
    return c;
}

// Overwrites the velocity in the slot add_particle returned, so the new particle keeps whatever
// else add_particle gave it.
std::size_t SphSimulation::add_particle_with_velocity(const Vec3& pos, const Vec3& vel) {
    const std::size_t i = add_particle(pos);
    particles_.velocities[i] = vel;
    return i;
}

// Returns the half-open index range of the new particles: 10 existing plus 5 positions gives {10,
// 15}; reserve_more throws before anything is added when the batch cannot be held.
std::pair<std::size_t, std::size_t> SphSimulation::add_particles(const std::vector<Vec3>& positions) {
    const std::size_t before = particles_.size();
    particles_.reserve_more(positions.size());
    for (const Vec3& pos : positions) add_particle(pos);
    return {before, particles_.size()};
}

// The floor is applied after the whole SPH update: a particle that ended below floor_y is put back
// on it, and only a downward vertical speed is reversed and scaled, e.g. v_y = -2 with restitution
// 0.3 becomes 0.6.
void SphSimulation::step(double dt) {
    advance(EquationOfState::Relative, dt);
    if (config_.floor_enabled) {
        for (std::size_t i = 0; i < particles_.size(); ++i) {
            Vec3& x = particles_.positions[i];
            Vec3& v = particles_.velocities[i];
            if (x[1] < config_.floor_y) {
                x[1] = config_.floor_y;
                if (v[1] < 0.0) v[1] = -v[1] * config_.floor_restitution;
            }
        }
    }
    time_ += dt;
    ++step_count_;
}

// Stable in-place compaction: survivors keep their relative order and move down to index kept; the
// return value is the number removed.
std::size_t SphSimulation::remove_below_y(double y_min) {
    Particles& p = particles_;
    const std::size_t n = p.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(y_min <= p.positions[i][1])) continue;  // NaN heights go
        if (kept != i) {
            p.positions[kept] = p.positions[i];
            p.velocities[kept] = p.velocities[i];
            p.densities[kept] = p.densities[i];
            p.pressures[kept] = p.pressures[i];
        }
        ++kept;
    }
    // All four lists are cut to the same length, keeping entry i of each the same particle.
    p.positions.resize(kept);
    p.velocities.resize(kept);
    p.densities.resize(kept);
    p.pressures.resize(kept);
    return n - kept;
}

// Scales each velocity longer than max_speed down to exactly max_speed, keeping its direction: (3,
// 4, 0) with max_speed 2 has s = 5, f = 0.4 and becomes (1.2, 1.6, 0); near-zero vectors are
// skipped so the division cannot blow up.
void SphSimulation::clamp_velocities(double max_speed) {
    for (Vec3& v : particles_.velocities) {
        const double s = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (max_speed < s && s > 1e-15) {
            const double f = max_speed / s;
            for (double& c : v) c *= f;
        }
    }
}

void SphSimulation::apply_global_impulse(const Vec3& dv) {
    for (Vec3& v : particles_.velocities)
        for (int c = 0; c < 3; ++c) v[c] += dv[c];
}

}  // namespace quorvindel::sph
