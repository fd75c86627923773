// Closed-form constitutive models: value records of material constants with
// evaluation methods that never change the record. Plain IEEE arithmetic
// throughout: no argument is validated, singular inputs give inf or NaN.
#pragma once

#include <vector>

namespace quorvindel::materials {

// Isotropic linear elasticity: Young's modulus and Poisson's ratio give the bulk and shear moduli
// and a plane-stress law.
struct ElasticMaterial {
    double youngs_modulus, poisson_ratio, density;

    double bulk_modulus() const;
    double shear_modulus() const;
    // Plane stress from [exx, eyy, gxy] (engineering shear); missing
    // components read as 0, extra ones are ignored.
    void stress_from_strain(const double* strain, std::size_t n, double out[3]) const;
    // Takes the same strain array and n rules as stress_from_strain, and returns half of stress
    // times strain.
    double strain_energy_density(const double* strain, std::size_t n) const;
};

struct PlasticMaterial {
    double yield_stress, hardening_modulus, youngs_modulus;

    // With linear hardening, the yield stress grows by hardening_modulus per unit of accumulated
    // plastic strain.
    double yield_function(double equivalent_stress, double accumulated_plastic_strain) const;
    double current_yield_stress(double accumulated_plastic_strain) const;
};

struct HyperelasticMaterial {
    double c1, c2, bulk_modulus;

    double initial_shear_modulus() const;
    // j enters through the penalty bulk_modulus / 2 (j - 1)^2, which is zero at j = 1. The
    // invariant terms are zero at i1_bar = i2_bar = 3.
    double strain_energy_neo_hookean(double i1_bar, double j) const;
    double strain_energy_mooney_rivlin(double i1_bar, double i2_bar, double j) const;
};

struct ViscoelasticMaterial {
    double equilibrium_modulus;
    // Prony terms are paired by index: modulus i relaxes with time i.
    std::vector<double> prony_moduli, prony_times;

    double glassy_modulus() const;
    double relaxation_modulus(double t) const;
};

struct CreepMaterial {
    double norton_coefficient, norton_exponent, activation_temperature;

    double creep_rate(double stress, double temp) const;
    double reference_creep_rate(double stress) const;
};

struct DamageMaterial {
    double critical_energy_release, softening_slope, undamaged_modulus;

    double damage_variable(double strain_energy) const;
    double effective_modulus(double strain_energy) const;
};

struct FatigueMaterial {
    // Basquin constants. Stress amplitudes at or below endurance_limit give an infinite life.
    double basquin_coefficient, basquin_exponent, endurance_limit;

    double cycles_to_failure(double stress_amplitude) const;
    double miner_damage(double n_cycles, double stress_amplitude) const;
};

struct ThermalMaterial {
    double conductivity, specific_heat, density;

    double thermal_diffusivity() const;
    double heat_flux(double grad_t_magnitude) const;
};

struct AcousticMaterial {
    double bulk_modulus, density;

    double speed_of_sound() const;
    double impedance() const;
    double reflection_coefficient(const AcousticMaterial& other) const;
};

// Two-phase composite: volume_fraction1 is phase 1's share, and phase 2 takes the rest.
struct CompositeMaterial {
    double modulus1, modulus2, volume_fraction1;

    static double voigt_modulus(double vf1, double e1, double e2);
    // The static bounds take fraction and moduli as arguments, while the member bounds use the
    // record's own values.
    static double reuss_modulus(double vf1, double e1, double e2);
    double hill_modulus() const;
    double hashin_shtrikman_lower() const;
};

}  // namespace quorvindel::materials
