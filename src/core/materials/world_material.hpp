// Material definitions of the world: elastic constants with optional plastic
// and viscous properties, seven presets and derived elastic quantities.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvindel::materials {

// The constructors set Elastic, Plastic or Viscous. The shown methods compute the same way
// whatever the class.
enum class MaterialClass : std::uint8_t { Elastic = 0, Plastic = 1, Viscous = 2 };

// The numeric fields default to 0. That makes a default record's moduli 0 and its p_wave_speed 0,
// through the density guard.
struct WorldMaterial {
    std::string name;
    MaterialClass material_class = MaterialClass::Elastic;
    double young_modulus = 0.0;
    double poisson_ratio = 0.0;
    double density = 0.0;
    // These are set only by plastic() (yield and hardening) or viscous_fluid() (viscosity); the
    // other constructors leave them empty.
    std::optional<double> yield_stress;
    std::optional<double> hardening_modulus;
    std::optional<double> viscosity;

    static WorldMaterial elastic(std::string name, double young, double poisson, double density);
    static WorldMaterial plastic(std::string name, double young, double poisson, double density, double yield_stress,
                                 double hardening);
    static WorldMaterial viscous_fluid(std::string name, double density, double viscosity);
    static WorldMaterial steel();
    static WorldMaterial aluminium();
    static WorldMaterial rubber();
    static WorldMaterial concrete();
    static WorldMaterial titanium();
    static WorldMaterial water();
    static WorldMaterial air();

    // All four derive from young_modulus and poisson_ratio; p_wave_speed also divides by density.
    double shear_modulus() const;
    double bulk_modulus() const;
    double lame_lambda() const;
    double p_wave_speed() const;
};

}  // namespace quorvindel::materials
