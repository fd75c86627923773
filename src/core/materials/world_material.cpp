/*
 * Builds material records by three constructors (elastic, plastic on top of elastic, viscous
 * fluid) and derives moduli from E and ν. Seven named presets call those constructors with fixed
 * constants. The moduli use only young_modulus and poisson_ratio, so a fluid built here, with both
 * left at 0, yields zero moduli.
 */
#include "core/materials/world_material.hpp"

#include <cmath>

namespace quorvindel::materials {

WorldMaterial WorldMaterial::elastic(std::string name, double young, double poisson, double density) {
    WorldMaterial m;
    m.name = std::move(name);
    m.material_class = MaterialClass::Elastic;
    m.young_modulus = young;
    m.poisson_ratio = poisson;
    m.density = density;
    return m;
}

WorldMaterial WorldMaterial::plastic(std::string name, double young, double poisson, double density,
                                     double yield_stress, double hardening) {
    // Starts from the elastic record, so name, E, ν and density are set the same way, then
    // switches the class and fills the plastic fields.
    WorldMaterial m = elastic(std::move(name), young, poisson, density);
    m.material_class = MaterialClass::Plastic;
    m.yield_stress = yield_stress;
    m.hardening_modulus = hardening;
    return m;
}

// E and ν stay 0. For water, both moduli and p_wave_speed come out 0.
WorldMaterial WorldMaterial::viscous_fluid(std::string name, double density, double viscosity) {
    WorldMaterial m;
    m.name = std::move(name);
    m.material_class = MaterialClass::Viscous;
    m.density = density;
    m.viscosity = viscosity;
    return m;
}

WorldMaterial WorldMaterial::steel() { return elastic("Steel", 2e11, 0.3, 7850.0); }
WorldMaterial WorldMaterial::aluminium() { return elastic("Aluminium 6061", 6.9e10, 0.33, 2700.0); }
WorldMaterial WorldMaterial::rubber() { return elastic("Natural Rubber", 5e7, 0.49, 920.0); }
WorldMaterial WorldMaterial::concrete() { return elastic("Concrete", 3e10, 0.2, 2400.0); }
WorldMaterial WorldMaterial::titanium() { return elastic("Titanium Ti-6Al-4V", 1.14e11, 0.34, 4430.0); }
WorldMaterial WorldMaterial::water() { return viscous_fluid("Water (20\u00b0C)", 998.2, 0.001002); }
WorldMaterial WorldMaterial::air() { return viscous_fluid("Air (20\u00b0C, 1 atm)", 1.204, 1.81e-5); }

double WorldMaterial::shear_modulus() const { return young_modulus / (2.0 * (1.0 + poisson_ratio)); }

// When ν = 0.5 the denominator is zero, so a positive E gives infinity.
double WorldMaterial::bulk_modulus() const { return young_modulus / (3.0 * (1.0 - 2.0 * poisson_ratio)); }

double WorldMaterial::lame_lambda() const {
    const double nu = poisson_ratio;
    return young_modulus * nu / ((1.0 - 2.0 * nu) * (1.0 + nu));
}

double WorldMaterial::p_wave_speed() const {
    // Zero, negative or NaN density returns 0 instead of dividing by it.
    if (density <= 0.0 || std::isnan(density)) return 0.0;
    const double k = bulk_modulus();
    const double g = shear_modulus();
    // Computes sqrt((K + 4/3·G)/ρ). For steel, G ≈ 7.69e10 and K ≈ 1.67e11, giving
    // sqrt(2.69e11/7850), about 5856.
    return std::sqrt((k + g * 1.3333333333333333) / density);
}

}  // namespace quorvindel::materials
