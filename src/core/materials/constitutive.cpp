/*
 * Evaluates closed-form material models. Each method reads only its record's constants and its
 * arguments and returns a value, except stress_from_strain, which fills an output array. Calls can
 * come in any order. strain_energy_density builds on stress_from_strain, hill_modulus on
 * reuss_modulus, effective_modulus on damage_variable and miner_damage on cycles_to_failure.
 */
#include "core/materials/constitutive.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numeric.hpp"

namespace quorvindel::materials {

// K = E / (3(1 - 2nu)). At nu = 0.5 the divisor is zero, giving inf for positive E and NaN for E =
// 0.
double ElasticMaterial::bulk_modulus() const { return youngs_modulus / (3.0 * (1.0 - 2.0 * poisson_ratio)); }

// G = E / (2(1 + nu)). Steel with E = 2e11 and nu = 0.3 gives about 7.69e10.
double ElasticMaterial::shear_modulus() const { return youngs_modulus / (2.0 * (1.0 + poisson_ratio)); }

namespace {
void read_strain(const double* strain, std::size_t n, double e[3]) {
    // A short strain is padded with zeros and entries past the third are ignored, so n = 0 reads
    // as zero strain.
    for (std::size_t i = 0; i < 3; ++i) e[i] = i < n ? strain[i] : 0.0;
}
}  // namespace

void ElasticMaterial::stress_from_strain(const double* strain, std::size_t n, double out[3]) const {
    double e[3];
    read_strain(strain, n, e);
    const double nu = poisson_ratio;
    const double f = youngs_modulus / (1.0 - nu * nu);
    out[0] = f * (e[0] + nu * e[1]);
    out[1] = f * (e[1] + nu * e[0]);
    // (1 - nu) f / 2 reduces to E / (2(1 + nu)), the shear modulus, times the engineering shear
    // strain.
    out[2] = (1.0 - nu) * f * 0.5 * e[2];
}

double ElasticMaterial::strain_energy_density(const double* strain, std::size_t n) const {
    double e[3], s[3];
    read_strain(strain, n, e);
    stress_from_strain(strain, n, s);
    // This is half of stress times strain. With engineering shear, the shear term needs no factor
    // 2.
    return 0.5 * (s[0] * e[0] + s[1] * e[1] + s[2] * e[2]);
}

double PlasticMaterial::yield_function(double equivalent_stress, double alpha) const {
    // The result is negative inside the elastic range and zero on the yield surface, which grows
    // linearly with alpha.
    return equivalent_stress - (yield_stress + hardening_modulus * alpha);
}

double PlasticMaterial::current_yield_stress(double alpha) const { return yield_stress + hardening_modulus * alpha; }

double HyperelasticMaterial::initial_shear_modulus() const { return 2.0 * (c1 + c2); }

double HyperelasticMaterial::strain_energy_neo_hookean(double i1_bar, double j) const {
    return c1 * (i1_bar - 3.0) + bulk_modulus / 2.0 * (j - 1.0) * (j - 1.0);
}

double HyperelasticMaterial::strain_energy_mooney_rivlin(double i1_bar, double i2_bar, double j) const {
    return c1 * (i1_bar - 3.0) + c2 * (i2_bar - 3.0) + bulk_modulus / 2.0 * (j - 1.0) * (j - 1.0);
}

double ViscoelasticMaterial::glassy_modulus() const {
    double sum = 0.0;
    for (double e : prony_moduli) sum += e;
    return sum + equilibrium_modulus;
}

double ViscoelasticMaterial::relaxation_modulus(double t) const {
    const std::size_t n = std::min(prony_moduli.size(), prony_times.size());
    double sum = 0.0;
    // Terms are paired by index up to the shorter list. Each decays from its full modulus at t = 0
    // with its own time.
    for (std::size_t i = 0; i < n; ++i) sum += prony_moduli[i] * std::exp(-t / prony_times[i]);
    return sum + equilibrium_modulus;
}

double CreepMaterial::creep_rate(double stress, double temp) const {
    // A Norton power law in stress is scaled by the Arrhenius factor exp(-activation_temperature /
    // temp).
    return norton_coefficient * std::pow(stress, norton_exponent) * std::exp(-activation_temperature / temp);
}

// The reference rate uses the fixed temperature 293.
double CreepMaterial::reference_creep_rate(double stress) const { return creep_rate(stress, 293.0); }

double DamageMaterial::damage_variable(double y) const {
    if (y <= 0.0) return 0.0;
    // Example: critical 1, slope 2 and y = 3 give (3 - 1) / (2 + 3) = 0.4. Any y below the
    // critical value gives a negative x and so 0.
    const double x = (y - critical_energy_release) / (std::fabs(softening_slope) + y);
    // Limited to [0, 1]; a NaN stays NaN.
    if (x < 0.0) return 0.0;
    if (x > 1.0) return 1.0;
    return x;
}

double DamageMaterial::effective_modulus(double y) const { return (1.0 - damage_variable(y)) * undamaged_modulus; }

double FatigueMaterial::cycles_to_failure(double sa) const {
    // At or below the endurance limit the life is infinite, and miner_damage turns that into zero
    // damage.
    if (sa <= endurance_limit) return std::numeric_limits<double>::infinity();
    // N = (C / sa)^(1 / b). For example, C = 1000, b = 0.5 and sa = 100 give 10^2 = 100 cycles.
    return std::pow(basquin_coefficient / sa, 1.0 / basquin_exponent);
}

double FatigueMaterial::miner_damage(double n_cycles, double sa) const {
    const double nf = cycles_to_failure(sa);
    if (std::isinf(nf)) return 0.0;
    return n_cycles / nf;
}

double ThermalMaterial::thermal_diffusivity() const { return conductivity / (density * specific_heat); }

double ThermalMaterial::heat_flux(double g) const { return conductivity * g; }

double AcousticMaterial::speed_of_sound() const { return std::sqrt(bulk_modulus / density); }

double AcousticMaterial::impedance() const { return std::sqrt(bulk_modulus / density) * density; }

double AcousticMaterial::reflection_coefficient(const AcousticMaterial& other) const {
    const double zs = impedance();
    const double zo = other.impedance();
    // Equal impedances give 0. zs = 1 and zo = 3 give 0.5.
    return (zo - zs) / (zs + zo);
}

double CompositeMaterial::voigt_modulus(double vf1, double e1, double e2) { return e1 * vf1 + (1.0 - vf1) * e2; }

double CompositeMaterial::reuss_modulus(double vf1, double e1, double e2) {
    const double denom = (1.0 - vf1) / e2 + vf1 / e1;
    // A zero denominator returns 0 instead of inf.
    return denom == 0.0 ? 0.0 : 1.0 / denom;
}

double CompositeMaterial::hill_modulus() const {
    const double f1 = volume_fraction1;
    // The first two terms are voigt_modulus written inline, so the result is the mean of the Voigt
    // and Reuss values.
    return 0.5 * ((1.0 - f1) * modulus2 + f1 * modulus1 + reuss_modulus(f1, modulus1, modulus2));
}

// Hashin-Shtrikman lower bound, with f the volume fraction of the softer phase.
double CompositeMaterial::hashin_shtrikman_lower() const {
    const double e_min = num::min_ignore_nan(modulus1, modulus2);
    const double e_max = num::max_ignore_nan(modulus1, modulus2);
    // A NaN modulus2 makes phase 1 the softer one. With equal moduli, 1 / (e_max - e_min) is inf
    // and the result reduces to e_min.
    const bool phase1_softer = std::isnan(modulus2) || modulus1 <= modulus2;
    const double f = phase1_softer ? volume_fraction1 : 1.0 - volume_fraction1;
    return e_min + (1.0 - f) / (f / (3.0 * e_min) + 1.0 / (e_max - e_min));
}

}  // namespace quorvindel::materials
