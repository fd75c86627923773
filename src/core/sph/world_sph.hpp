// The world submodule's SPH particle fluid: the shared step with
// p = k (rho - rho0), no step counter and no floor; a step of an empty
// simulation leaves the time unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/sph/sph_step.hpp"

namespace quorvindel::sph {

struct WorldSphConfig {
    SphParams params;
    static WorldSphConfig water() { return WorldSphConfig{}; }  // SphParams defaults are water
};

class WorldSphSim {
public:
    explicit WorldSphSim(const WorldSphConfig& config) : config_(config) {}

    const WorldSphConfig& config() const { return config_; }
    double time() const { return time_; }
    std::size_t particle_count() const { return particles_.size(); }
    const Particles& particles() const { return particles_; }

    // Appends a particle at rest (density rest_density, pressure 0) and
    // returns its index; set_velocity may then give it a velocity.
    std::size_t add_particle(const Vec3& pos) { return particles_.add(pos, config_.params.rest_density); }
    void set_velocity(std::size_t i, const Vec3& vel) {
        if (i < particles_.size()) particles_.velocities[i] = vel;
    }
    void add_particle_block(const Vec3& origin, std::uint64_t nx, std::uint64_t ny, std::uint64_t nz, double dx);
    void step(double dt);

    std::optional<Vec3> position(std::size_t i) const;
    std::optional<Vec3> velocity(std::size_t i) const;
    std::optional<double> density(std::size_t i) const;
    std::optional<double> pressure(std::size_t i) const;
    std::vector<double> all_positions() const;
    std::vector<double> all_velocities() const;

private:
    WorldSphConfig config_;
    Particles particles_;
    double time_ = 0.0;
    StepScratch scratch_;
};

}  // namespace quorvindel::sph
