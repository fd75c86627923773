// The sph submodule's weakly compressible SPH fluid: p = k (rho / rho0 - 1),
// semi-implicit Euler, an optional flat floor, and the particle tools and
// diagnostics.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/sph/particle_fluid.hpp"

namespace quorvindel::sph {

struct SphConfig {
    SphParams params;
    double floor_y = 0.0;
    double floor_restitution = 0.3;
    bool floor_enabled = false;

    static SphConfig water();
    static SphConfig gas();
};

class SphSimulation : public ParticleFluid {
public:
    explicit SphSimulation(const SphConfig& config) : ParticleFluid(config.params), config_(config) {}

    const SphConfig& config() const { return config_; }
    double time() const { return time_; }
    std::uint64_t step_count() const { return step_count_; }

    std::size_t add_particle_with_velocity(const Vec3& pos, const Vec3& vel);
    std::pair<std::size_t, std::size_t> add_particles(const std::vector<Vec3>& positions);
    void step(double dt);

    // Neighbour and smoothing-length queries (squared distances against r^2).
    std::optional<std::vector<std::size_t>> neighbors(std::size_t i, double r) const;
    std::optional<std::size_t> neighbor_count(std::size_t i, double r) const;
    std::optional<std::pair<std::size_t, double>> closest_neighbor(std::size_t i) const;
    std::optional<double> adaptive_h(std::size_t i, std::size_t k) const;
    std::optional<double> global_adaptive_h(std::size_t k) const;

    // Free surface: fewer than `threshold` neighbours within r.
    std::vector<bool> detect_surface_particles(double r, std::uint64_t threshold) const;
    std::vector<std::size_t> surface_particle_indices(double r, std::uint64_t threshold) const;

    // Bulk editing.
    std::size_t remove_below_y(double y_min);
    void clamp_velocities(double max_speed);
    void apply_global_impulse(const Vec3& dv);

    // Aggregates.
    std::optional<std::array<double, 6>> particle_aabb() const;
    Vec3 center_of_mass() const;
    Vec3 total_momentum() const;
    double max_density() const;
    double min_density() const;
    double density_variance() const;
    const std::vector<double>& density_field() const { return particles_.densities; }
    const std::vector<double>& pressure_field() const { return particles_.pressures; }

private:
    SphConfig config_;  // floor settings; its params are the base class's params_
    double time_ = 0.0;
    std::uint64_t step_count_ = 0;
};

}  // namespace quorvindel::sph
