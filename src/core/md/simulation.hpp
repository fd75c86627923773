// Lennard-Jones molecular dynamics of identical atoms in a cubic periodic box:
// velocity Verlet, truncated-shifted pair potential, optional velocity
// rescale to a target temperature.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/md/atoms.hpp"
#include "core/md/config.hpp"
#include "core/md/pair_forces.hpp"

namespace quorvindel::md {

class MdSimulation {
public:
    explicit MdSimulation(const MdConfig& config) : config_(config) {}

    // The position is stored as given (not wrapped); velocity and force zero.
    std::uint64_t add_atom(const Vec3& position, std::uint32_t atom_type);

    std::optional<Vec3> position(std::uint64_t i) const;
    std::optional<Vec3> velocity(std::uint64_t i) const;
    void set_velocity(std::uint64_t i, const Vec3& v);  // no-op out of range

    std::uint64_t atom_count() const { return positions_.size(); }
    std::uint64_t step_count() const { return step_count_; }
    double time() const { return time_; }

    void step(double dt);

    double kinetic_energy() const;
    double potential_energy() const { return potential_energy_; }
    double total_energy() const { return kinetic_energy() + potential_energy_; }
    double temperature() const { return equipartition_temperature(kinetic_energy(), atom_count()); }

    std::vector<double> all_positions() const { return flatten(positions_); }
    std::vector<double> all_velocities() const { return flatten(velocities_); }

    void set_thermostat(bool active) { thermostat_active_ = active; }
    bool thermostat_active() const { return thermostat_active_; }
    // The target becomes t when t > 0, else 0.0 (NaN included).
    void set_target_temperature(double t) { config_.target_temperature = t > 0.0 ? t : 0.0; }

    // Multiplies every velocity component by s.
    void scale_velocities(double s);

    const MdConfig& config() const { return config_; }
    const LjPairForces& pair_forces() const { return pairs_; }

private:
    void half_kick(double dt);
    void rescale_to_target();

    MdConfig config_;
    std::vector<Vec3> positions_, velocities_, forces_;
    std::vector<std::uint32_t> types_;  // stored only: all atoms share ε, σ and m
    double time_ = 0.0;
    std::uint64_t step_count_ = 0;
    double potential_energy_ = 0.0;
    bool thermostat_active_ = true;
    LjPairForces pairs_;
};

}  // namespace quorvindel::md
