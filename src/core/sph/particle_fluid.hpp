// What the two SPH fluids (the sph submodule's simulation and the world's
// particle fluid) share: the particle lists, their accessors, lattice blocks,
// the diagnostics both report and the step over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/sph/sph_step.hpp"

namespace quorvindel::sph {

class ParticleFluid {
public:
    explicit ParticleFluid(const SphParams& params) : params_(params) {}

    const SphParams& params() const { return params_; }
    std::size_t particle_count() const { return particles_.size(); }
    const Particles& particles() const { return particles_; }

    // Appends a particle at rest (density rest_density, pressure 0) and
    // returns its index.
    std::size_t add_particle(const Vec3& pos) { return particles_.add(pos, params_.rest_density); }
    // Ignored when i is out of range.
    void set_velocity(std::size_t i, const Vec3& vel);
    // nx * ny * nz particles at origin + (ix, iy, iz) dx, z outermost and x
    // innermost; the count is checked before anything is added.
    void add_particle_block(const Vec3& origin, std::uint64_t nx, std::uint64_t ny, std::uint64_t nz, double dx);

    std::optional<Vec3> position(std::size_t i) const;
    std::optional<Vec3> velocity(std::size_t i) const;
    std::optional<double> density(std::size_t i) const;
    std::optional<double> pressure(std::size_t i) const;
    // Flat x0, y0, z0, x1, ... copies.
    std::vector<double> all_positions() const;
    std::vector<double> all_velocities() const;

    // Diagnostics, each a pass over the particles in index order.
    // |v| of every particle.
    std::vector<double> speed_field() const;
    // Sum of 1/2 m |v|^2, started from -0.0.
    double kinetic_energy() const;
    // The largest speed, NaN skipped, at least 0.0.
    double max_speed() const;
    // 0.0 without particles.
    double mean_density() const;

protected:
    void advance(EquationOfState eos, double dt) { sph_step(particles_, params_, eos, dt, scratch_); }

    SphParams params_;
    Particles particles_;
    StepScratch scratch_;
};

}  // namespace quorvindel::sph
