/*
 * Builds preset MaterialProperties records and a name lookup over them. It also derives elastic
 * wave speeds from a record's density, Young's modulus and Poisson's ratio.
 */
#include "core/materials/material_properties.hpp"

#include <cmath>

namespace quorvindel::materials {

namespace {
// Arguments go into the aggregate in this order, so each preset reads: density, E, nu, tensile
// strength, viscosity, yield.
MaterialProperties make(const char* name, double density, double e, double nu, double tensile, double viscosity,
                        double yield) {
    return {name, density, e, nu, tensile, viscosity, yield};
}
}  // namespace

// Fluid presets carry E = 0, so both wave speeds return nullopt for them.
MaterialProperties MaterialProperties::air() { return make("air", 1.204, 0, 0, 0, 1.825e-5, 0); }
MaterialProperties MaterialProperties::steel() { return make("steel", 7850, 2e11, 0.3, 4e8, 0, 2.5e8); }
MaterialProperties MaterialProperties::water() { return make("water", 998, 0, 0, 0, 0.001002, 0); }
MaterialProperties MaterialProperties::rubber() { return make("rubber", 1100, 1e7, 0.49, 2e7, 0, 0); }
MaterialProperties MaterialProperties::concrete() { return make("concrete", 2400, 3e10, 0.2, 3e6, 0, 0); }
MaterialProperties MaterialProperties::titanium() { return make("titanium", 4430, 1.14e11, 0.34, 9.5e8, 0, 8.8e8); }
MaterialProperties MaterialProperties::aluminium() { return make("aluminium", 2700, 6.9e10, 0.33, 3.1e8, 0, 2.76e8); }

std::optional<MaterialProperties> MaterialProperties::lookup(std::string_view key) {
    if (key == "air") return air();
    if (key == "steel") return steel();
    if (key == "water") return water();
    if (key == "rubber") return rubber();
    // Keys match exactly and are case-sensitive. Both spellings give the same preset, and any
    // other key gives nullopt.
    if (key == "aluminum" || key == "aluminium") return aluminium();
    if (key == "concrete") return concrete();
    if (key == "titanium") return titanium();
    return std::nullopt;
}

std::optional<double> MaterialProperties::p_wave_speed() const {
    const double e = youngs_modulus, rho = density, nu = poisson_ratio;
    // A record with E below 1 or density below 1e-6 has no wave speed.
    if (e < 1.0 || rho < 1e-6) return std::nullopt;
    // This is the P-wave modulus over density. Steel (E = 2e11, nu = 0.3, density 7850) gives
    // about 5856. As nu approaches 0.5 the speed grows without bound.
    return std::sqrt(e * (1.0 - nu) / (rho * (1.0 + nu) * (1.0 - 2.0 * nu)));
}

std::optional<double> MaterialProperties::s_wave_speed() const {
    const double e = youngs_modulus, rho = density, nu = poisson_ratio;
    if (e < 1.0 || rho < 1e-6) return std::nullopt;
    // This is the shear modulus over density. Steel gives about 3130.
    return std::sqrt(e / (2.0 * (1.0 + nu)) / rho);
}

}  // namespace quorvindel::materials
