/*
 * A Nosé-Hoover thermostat with a single momentum ξ, wrapped around an MdSimulation to form an NVT
 * step. Each step updates ξ in two half-steps from the kinetic energy before and after the inner
 * step. Velocities are rescaled only once, by the factor from the first half-step. The
 * thermostat's n_dof follows the atom count as atoms are added.
 */
#include "core/md/nose_hoover.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace quorvindel::md {

namespace {

std::uint64_t dof_of(std::uint64_t n_atoms) {
    // Checks before multiplying, so 3·n cannot wrap around in unsigned arithmetic.
    if (n_atoms > std::numeric_limits<std::uint64_t>::max() / 3)
        throw std::overflow_error("atom count too large for 3 degrees of freedom each");
    return 3 * n_atoms;
}

}  // namespace

NoseHooverThermostat NoseHooverThermostat::create(double target_temperature, std::uint64_t n_atoms, double tau) {
    NoseHooverThermostat t;
    t.target_temperature = target_temperature;
    t.n_dof = dof_of(n_atoms);
    if (n_atoms > 0) {
        // For example, 100 atoms at T = 1.2 and τ = 0.1 give Q = 300·1.2·0.01 = 3.6.
        const double q = static_cast<double>(t.n_dof) * target_temperature * (tau * tau);
        t.thermostat_mass = q > 1e-10 ? q : 1e-10;  // NaN gives 1e-10
    } else {
        t.thermostat_mass = 1.0;
    }
    return t;
}

double NoseHooverThermostat::half_step_xi(double kinetic_energy, double dt) {
    const double g = 2.0 * kinetic_energy - static_cast<double>(n_dof) * target_temperature;
    // With KE 150, n_dof 300, T 1.2, Q 1 and dt 0.01: g = −60 and ξ changes by −0.3, giving a
    // factor of about 1.0015.
    xi = xi + (g / thermostat_mass) * 0.5 * dt;
    return std::exp(-0.5 * xi * dt);
}

bool NoseHooverThermostat::is_active() const { return std::fabs(xi) > 1e-15; }

NvtSimulation::NvtSimulation(const MdConfig& config)
    : sim_(config), thermostat_(NoseHooverThermostat::create(config.target_temperature.value_or(1.2), 0, 0.0)) {}

std::uint64_t NvtSimulation::add_atom(const Vec3& position, std::uint32_t atom_type) {
    const std::uint64_t i = sim_.add_atom(position, atom_type);
    // Only n_dof tracks the atom count. thermostat_mass keeps the value set at construction.
    thermostat_.n_dof = dof_of(sim_.atom_count());
    return i;
}

void NvtSimulation::step(double dt) {
    // The factor from the pre-step kinetic energy scales velocities before the inner step. The
    // second half-step only updates ξ for the next call, and its factor is discarded.
    sim_.scale_velocities(thermostat_.half_step_xi(sim_.kinetic_energy(), dt));
    sim_.step(dt);
    thermostat_.half_step_xi(sim_.kinetic_energy(), dt);
    thermostat_.full_step_eta(dt);
}

}  // namespace quorvindel::md
