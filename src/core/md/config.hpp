// Parameters of a Lennard-Jones simulation in reduced units.
#pragma once

#include <optional>

namespace quorvindel::md {

struct MdConfig {
    double box_size = 10.0;                          // side L of the cubic periodic box
    double lj_epsilon = 1.0;                         // well depth ε
    double lj_sigma = 1.0;                           // particle diameter σ
    double cutoff = 2.5;                             // pair cut-off radius r_c
    double particle_mass = 1.0;                      // mass of every atom
    std::optional<double> target_temperature = 1.2;  // none = NVE
    double thermostat_tau = 0.1;                     // carried only; the velocity rescale is complete in one step

    static MdConfig argon_reduced() { return {}; }
};

}  // namespace quorvindel::md
