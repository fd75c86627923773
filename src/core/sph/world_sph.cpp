/*
 * Methods of the world submodule's SPH fluid. add_particle_block lays out a lattice of particles
 * at the rest density, and step runs the shared sph_step with p = k (rho - rho0), keeping
 * neighbour lists in scratch_ between calls. The per-index accessors return nullopt past the end,
 * and the all_ methods pass the vectors through flatten.
 */
#include "core/sph/world_sph.hpp"

#include "core/sph/sph_simulation.hpp"

namespace quorvindel::sph {

void WorldSphSim::add_particle_block(const Vec3& origin, std::uint64_t nx, std::uint64_t ny, std::uint64_t nz,
                                     double dx) {
    // New particles start at rest density, so their first pressure under p = k (rho - rho0) is
    // zero.
    add_lattice_block(particles_, origin, nx, ny, nz, dx, config_.params.rest_density);
}

void WorldSphSim::step(double dt) {
    // An empty cloud returns before time_ is touched, so time only counts steps that moved
    // particles.
    if (particles_.size() == 0) return;
    sph_step(particles_, config_.params, EquationOfState::Absolute, dt, scratch_);
    time_ += dt;
}

std::optional<Vec3> WorldSphSim::position(std::size_t i) const {
    if (i >= particles_.size()) return std::nullopt;
    return particles_.positions[i];
}

std::optional<Vec3> WorldSphSim::velocity(std::size_t i) const {
    if (i >= particles_.size()) return std::nullopt;
    return particles_.velocities[i];
}

std::optional<double> WorldSphSim::density(std::size_t i) const {
    if (i >= particles_.size()) return std::nullopt;
    return particles_.densities[i];
}

std::optional<double> WorldSphSim::pressure(std::size_t i) const {
    if (i >= particles_.size()) return std::nullopt;
    return particles_.pressures[i];
}

std::vector<double> WorldSphSim::all_positions() const { return flatten(particles_.positions); }
std::vector<double> WorldSphSim::all_velocities() const { return flatten(particles_.velocities); }

}  // namespace quorvindel::sph
