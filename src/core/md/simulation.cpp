#include "core/md/simulation.hpp"

#include <cmath>

namespace quorvindel::md {

std::uint64_t MdSimulation::add_atom(const Vec3& position, std::uint32_t atom_type) {
    positions_.push_back(position);
    velocities_.push_back({0.0, 0.0, 0.0});
    forces_.push_back({0.0, 0.0, 0.0});
    types_.push_back(atom_type);
    return positions_.size() - 1;
}

std::optional<Vec3> MdSimulation::position(std::uint64_t i) const {
    if (i >= positions_.size()) return std::nullopt;
    return positions_[i];
}

std::optional<Vec3> MdSimulation::velocity(std::uint64_t i) const {
    if (i >= velocities_.size()) return std::nullopt;
    return velocities_[i];
}

void MdSimulation::set_velocity(std::uint64_t i, const Vec3& v) {
    if (i < velocities_.size()) velocities_[i] = v;
}

double MdSimulation::kinetic_energy() const {
    double ke = -0.0;
    for (const Vec3& v : velocities_) ke += kinetic_energy_of(config_.particle_mass, v);
    return ke;
}

void MdSimulation::scale_velocities(double s) {
    for (Vec3& v : velocities_)
        for (double& c : v) c *= s;
}

// v ← v + f·0.5·w·dt with w = 1/m (0 for a mass that is not positive).
void MdSimulation::half_kick(double dt) {
    const double m = config_.particle_mass;
    const double w = m > 0.0 ? 1.0 / m : 0.0;
    for (std::size_t i = 0; i < velocities_.size(); ++i)
        for (int k = 0; k < 3; ++k) velocities_[i][k] = velocities_[i][k] + forces_[i][k] * 0.5 * w * dt;
}

// λ = sqrt(T₀/T) makes the temperature equal the target in one step. A
// target that is not positive (the configuration stores any value) reads as
// 0.0, as set_target_temperature stores it, so velocities never become NaN
// from the square root of a negative ratio.
void MdSimulation::rescale_to_target() {
    if (!thermostat_active_ || !config_.target_temperature) return;
    const double t = temperature();
    if (!(t > 1e-15)) return;
    const double target = *config_.target_temperature > 0.0 ? *config_.target_temperature : 0.0;
    scale_velocities(std::sqrt(target / t));
}

void MdSimulation::step(double dt) {
    if (!positions_.empty()) {
        half_kick(dt);
        // Drift and wrap into [0, L). Only a finite positive box wraps: an
        // infinite one would turn every coordinate into NaN (x − 0·∞).
        const double L = config_.box_size;
        const bool wrap = L > 0.0 && std::isfinite(L);
        for (std::size_t i = 0; i < positions_.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                double x = positions_[i][k] + velocities_[i][k] * dt;
                if (wrap && std::isfinite(x)) x = x - std::floor(x / L) * L;
                positions_[i][k] = x;
            }
        const LjParams p{config_.box_size, config_.lj_epsilon, config_.lj_sigma, config_.cutoff};
        potential_energy_ = pairs_.evaluate(p, positions_, forces_);
        half_kick(dt);
        rescale_to_target();
    }
    time_ += dt;
    step_count_ += 1;
}

}  // namespace quorvindel::md
