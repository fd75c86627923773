// Single-variable Nosé-Hoover thermostat and the NVT simulation built on it.
#pragma once

#include <cstdint>

#include "core/md/simulation.hpp"

namespace quorvindel::md {

struct NoseHooverThermostat {
    double target_temperature = 1.0;  // T
    double thermostat_mass = 1.0;     // Q
    double xi = 0.0;                  // ξ, thermostat momentum
    double eta = 0.0;                 // η, tracked only
    std::uint64_t n_dof = 0;

    // n_dof = 3·n_atoms; Q = max(3·n_atoms·T·τ², 1e-10) (1e-10 also for NaN),
    // Q = 1 without atoms. std::overflow_error when 3·n_atoms does not fit.
    static NoseHooverThermostat create(double target_temperature, std::uint64_t n_atoms, double tau);

    // ξ ← ξ + ((2·KE − n_dof·T)/Q)·0.5·dt; returns the velocity factor exp(−0.5·ξ·dt).
    double half_step_xi(double kinetic_energy, double dt);
    void full_step_eta(double dt) { eta = eta + xi * dt; }
    bool is_active() const;
};

class NvtSimulation {
public:
    // The thermostat targets the configuration's temperature (1.2 without
    // one) and starts as a thermostat for zero atoms (Q = 1).
    explicit NvtSimulation(const MdConfig& config);

    std::uint64_t add_atom(const Vec3& position, std::uint32_t atom_type);
    void step(double dt);

    const MdSimulation& simulation() const { return sim_; }
    const NoseHooverThermostat& thermostat() const { return thermostat_; }

private:
    MdSimulation sim_;
    NoseHooverThermostat thermostat_;
};

}  // namespace quorvindel::md
