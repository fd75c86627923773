/*
 * Gives range-checked reads, flat copies and whole-fluid diagnostics over the particle arrays held
 * by ParticleFluid, and fills lattice blocks one add_particle call at a time.
 */
#include "core/sph/particle_fluid.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::sph {

namespace {

// Returns a copy of element i, or nullopt for any index at or past the end.
template <class T>
std::optional<T> entry(const std::vector<T>& v, std::size_t i) {
    if (i >= v.size()) return std::nullopt;
    return v[i];
}

std::vector<double> flatten(const std::vector<Vec3>& v) {
    std::vector<double> out;
    out.reserve(3 * v.size());
    // Three doubles per particle, interleaved x, y, z, so the result has 3n entries.
    for (const Vec3& p : v) out.insert(out.end(), p.begin(), p.end());
    return out;
}

double speed(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

void ParticleFluid::set_velocity(std::size_t i, const Vec3& vel) {
    // The bound is particles_.size(), and velocities is then indexed with it.
    if (i < particles_.size()) particles_.velocities[i] = vel;
}

void ParticleFluid::add_particle_block(const Vec3& origin, std::uint64_t nx, std::uint64_t ny, std::uint64_t nz,
                                       double dx) {
    // Returning on any zero extent means checked_product only ever sees nonzero factors.
    if (nx == 0 || ny == 0 || nz == 0) return;
    particles_.reserve_more(num::checked_product({nx, ny, nz}, "particle block size"));
    for (std::uint64_t iz = 0; iz < nz; ++iz)
        for (std::uint64_t iy = 0; iy < ny; ++iy)
            for (std::uint64_t ix = 0; ix < nx; ++ix)
                add_particle({origin[0] + static_cast<double>(ix) * dx, origin[1] + static_cast<double>(iy) * dx,
                              origin[2] + static_cast<double>(iz) * dx});
}

std::optional<Vec3> ParticleFluid::position(std::size_t i) const { return entry(particles_.positions, i); }
std::optional<Vec3> ParticleFluid::velocity(std::size_t i) const { return entry(particles_.velocities, i); }
std::optional<double> ParticleFluid::density(std::size_t i) const { return entry(particles_.densities, i); }
std::optional<double> ParticleFluid::pressure(std::size_t i) const { return entry(particles_.pressures, i); }
std::vector<double> ParticleFluid::all_positions() const { return flatten(particles_.positions); }
std::vector<double> ParticleFluid::all_velocities() const { return flatten(particles_.velocities); }

std::vector<double> ParticleFluid::speed_field() const {
    std::vector<double> out(particles_.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = speed(particles_.velocities[i]);
    return out;
}

double ParticleFluid::kinetic_energy() const {
    const double half_m = 0.5 * params_.particle_mass;
    // -0.0 + x equals x exactly for every x, so the first term passes through unchanged, and with
    // no particles the result stays -0.0.
    double e = -0.0;
    for (const Vec3& v : particles_.velocities) e += half_m * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return e;
}

double ParticleFluid::max_speed() const {
    double best = 0.0;
    // Starting at 0.0 makes an empty fluid report 0.0; a component too large to square gives an
    // infinite speed, which becomes the maximum.
    for (const Vec3& v : particles_.velocities) best = num::max_ignore_nan(best, speed(v));
    return best;
}

double ParticleFluid::mean_density() const { return num::mean_or_zero(particles_.densities); }

}  // namespace quorvindel::sph
