// The materials submodule: ten closed-form constitutive models.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/materials/constitutive.hpp"

namespace quorvindel::py {

namespace mat = quorvindel::materials;

namespace {

void bind_elastic(nb::module_& sub) {
    add_class<mat::ElasticMaterial>(sub, "PyElasticMaterial",
                                    "PyElasticMaterial(youngs_modulus, poisson_ratio, density)\n\n"
                                    "Linear elastic isotropic material.")
        .def(nb::init<double, double, double>(), nb::arg("youngs_modulus"), nb::arg("poisson_ratio"),
             nb::arg("density"))
        .def_rw("youngs_modulus", &mat::ElasticMaterial::youngs_modulus, "Young's modulus E (Pa).")
        .def_rw("poisson_ratio", &mat::ElasticMaterial::poisson_ratio,
                "Poisson's ratio \u03bd (dimensionless; not checked).")
        .def_rw("density", &mat::ElasticMaterial::density,
                "Mass density \u03c1 (kg/m\u00b3); stored only, no method uses it.")
        .def("bulk_modulus", &mat::ElasticMaterial::bulk_modulus, "Bulk modulus K = E / (3 (1 - 2 nu)) (Pa).")
        .def("shear_modulus", &mat::ElasticMaterial::shear_modulus, "Shear modulus G = E / (2 (1 + nu)) (Pa).")
        .def(
            "stress_from_strain",
            [](const mat::ElasticMaterial& m, const std::vector<double>& strain) {
                // Value-initialised to zeros, so the array handed back is fully defined before the
                // core writes into it.
                std::array<double, 3> s{};
                // Passes a pointer and a length rather than a fixed array, which is how a list
                // shorter or longer than three components is handled, as the docstring describes;
                // an empty list passes length 0.
                m.stress_from_strain(strain.data(), strain.size(), s.data());
                // The three stresses go back to Python as a fixed-size array of three numbers.
                return s;
            },
            nb::arg("strain"),
            "Plane-stress [sxx, syy, txy] (Pa) from [exx, eyy, gxy] (gxy the engineering shear strain); missing\n"
            "components read as 0, extra ones are ignored.")
        .def(
            "strain_energy_density",
            [](const mat::ElasticMaterial& m, const std::vector<double>& strain) {
                // Uses the same pointer-and-length form. If the strain [0.001, 0, 0] produces sxx
                // = 100e6 Pa and no other stress, the energy is 0.5 × 100e6 × 0.001 = 5e4 J/m³.
                return m.strain_energy_density(strain.data(), strain.size());
            },
            nb::arg("strain"), "Strain energy per volume 0.5 (sxx exx + syy eyy + txy gxy) (J/m\u00b3).");
}

// Binds HyperelasticMaterial. With c1 = 0.3e6 and c2 = 0.1e6, the initial shear modulus is 2 ×
// 0.4e6 = 0.8e6 Pa. Both energies are zero at the undeformed state, where i1_bar = 3, i2_bar = 3
// and j = 1.
void bind_hyperelastic(nb::module_& sub) {
    using M = mat::HyperelasticMaterial;
    add_class<M>(sub, "PyHyperelasticMaterial",
                 "PyHyperelasticMaterial(c1, c2, bulk_modulus)\n\n"
                 "Hyperelastic material supporting NeoHookean and Mooney\u2013Rivlin models.")
        .def(nb::init<double, double, double>(), nb::arg("c1"), nb::arg("c2"), nb::arg("bulk_modulus"))
        .def_rw("c1", &M::c1, "First Mooney\u2013Rivlin constant C1 (Pa), also the neo-Hookean shear parameter.")
        .def_rw("c2", &M::c2, "Second Mooney\u2013Rivlin constant C2 (Pa).")
        .def_rw("bulk_modulus", &M::bulk_modulus, "Bulk modulus \u03ba (Pa).")
        .def("initial_shear_modulus", &M::initial_shear_modulus, "Initial shear modulus mu = 2 (c1 + c2) (Pa).")
        .def("strain_energy_neo_hookean", &M::strain_energy_neo_hookean, nb::arg("i1_bar"), nb::arg("j"),
             "Neo-Hookean strain energy W = c1 (I1 - 3) + kappa/2 (J - 1)^2 (J/m\u00b3); c2 is not used.")
        .def("strain_energy_mooney_rivlin", &M::strain_energy_mooney_rivlin, nb::arg("i1_bar"), nb::arg("i2_bar"),
             nb::arg("j"),
             "Mooney\u2013Rivlin strain energy W = c1 (I1 - 3) + c2 (I2 - 3) + kappa/2 (J - 1)^2 (J/m\u00b3).");
}

// Binds PlasticMaterial. With σ_y = 250e6, H = 1e9 and an accumulated strain of 0.01, the current
// yield stress is 260e6 Pa. An equivalent stress of 270e6 then gives f = 10e6 > 0 (yielding), and
// 250e6 gives f = -10e6.
void bind_plastic(nb::module_& sub) {
    using M = mat::PlasticMaterial;
    add_class<M>(sub, "PyPlasticMaterial",
                 "PyPlasticMaterial(yield_stress, hardening_modulus, youngs_modulus)\n\n"
                 "Elastoplastic material with linear isotropic hardening (von Mises).")
        .def(nb::init<double, double, double>(), nb::arg("yield_stress"), nb::arg("hardening_modulus"),
             nb::arg("youngs_modulus"))
        .def_rw("yield_stress", &M::yield_stress, "Initial yield stress \u03c3_y (Pa).")
        .def_rw("hardening_modulus", &M::hardening_modulus, "Isotropic hardening modulus H (Pa).")
        .def_rw("youngs_modulus", &M::youngs_modulus, "Young's modulus E (Pa); stored only, no method uses it.")
        .def("yield_function", &M::yield_function, nb::arg("equivalent_stress"), nb::arg("accumulated_plastic_strain"),
             "Yield function f = s_eq - (s_y + H alpha) (Pa); positive means yielding.")
        .def("current_yield_stress", &M::current_yield_stress, nb::arg("accumulated_plastic_strain"),
             "Current yield stress s_y + H alpha (Pa).");
}

// Binds FatigueMaterial. miner_damage is n divided by the cycles to failure: 100 cycles at an
// amplitude with N_f = 1000 add 0.1, and amplitudes at or below the endurance limit add nothing.
void bind_fatigue(nb::module_& sub) {
    using M = mat::FatigueMaterial;
    add_class<M>(sub, "PyFatigueMaterial",
                 "PyFatigueMaterial(basquin_coefficient, basquin_exponent, endurance_limit)\n\n"
                 "Fatigue material described by the Basquin (S\u2013N) power law.")
        .def(nb::init<double, double, double>(), nb::arg("basquin_coefficient"), nb::arg("basquin_exponent"),
             nb::arg("endurance_limit"))
        .def_rw("basquin_coefficient", &M::basquin_coefficient,
                "Basquin coefficient A: the stress amplitude at N = 1 (Pa).")
        .def_rw("basquin_exponent", &M::basquin_exponent, "Basquin exponent b (negative slope of the S\u2013N curve).")
        .def_rw("endurance_limit", &M::endurance_limit,
                "Endurance limit (Pa); at or below it the fatigue life is infinite.")
        .def("cycles_to_failure", &M::cycles_to_failure, nb::arg("stress_amplitude"),
             "Cycles to failure N_f = (A / s_a)^(1 / b) at the stress amplitude s_a (Pa); infinite at or below\n"
             "the endurance limit.")
        .def("miner_damage", &M::miner_damage, nb::arg("n_cycles"), nb::arg("stress_amplitude"),
             "Damage n / N_f of one block of cycles (0 when N_f is infinite).");
}

// Binds ThermalMaterial. λ = 50, ρ = 7800 and c_p = 500 give a diffusivity of 50 / 3.9e6 ≈ 1.28e-5
// m²/s, and a gradient of 10 K/m gives a heat flux of 500 W/m².
void bind_thermal(nb::module_& sub) {
    using M = mat::ThermalMaterial;
    add_class<M>(sub, "PyThermalMaterial",
                 "PyThermalMaterial(conductivity, specific_heat, density)\n\nIsotropic thermal material.")
        .def(nb::init<double, double, double>(), nb::arg("conductivity"), nb::arg("specific_heat"), nb::arg("density"))
        .def_rw("conductivity", &M::conductivity, "Thermal conductivity \u03bb (W/(m\u00b7K)).")
        .def_rw("specific_heat", &M::specific_heat, "Specific heat capacity c_p (J/(kg\u00b7K)).")
        .def_rw("density", &M::density, "Mass density \u03c1 (kg/m\u00b3).")
        .def("thermal_diffusivity", &M::thermal_diffusivity, "Thermal diffusivity lambda / (rho c_p) (m\u00b2/s).")
        .def("heat_flux", &M::heat_flux, nb::arg("grad_t_magnitude"),
             "Heat flux magnitude lambda * g (W/m\u00b2) for a temperature gradient magnitude g (K/m).");
}

void bind_viscoelastic(nb::module_& sub) {
    using M = mat::ViscoelasticMaterial;
    // Binds ViscoelasticMaterial. With E_inf = 1e6 and one Prony term E_1 = 2e6, τ_1 = 1 s, E(0) =
    // 3e6 equals the glassy modulus, and E(1) = 1e6 + 2e6 e^-1 ≈ 1.74e6 Pa. The list getters
    // return copies, so editing a returned list changes nothing; assign a whole new list instead.
    add_class<M>(sub, "PyViscoelasticMaterial",
                 "PyViscoelasticMaterial(equilibrium_modulus, prony_moduli, prony_times)\n\n"
                 "Viscoelastic material described by a generalised Maxwell (Prony series) model.")
        .def(
            "__init__",
            [](M* self, double e_inf, std::vector<double> moduli, std::vector<double> times) {
                // Constructed in place in nanobind's uninitialised storage. The two lists arrive
                // as vectors taken by value and are moved into the object.
                new (self) M{e_inf, std::move(moduli), std::move(times)};
            },
            nb::arg("equilibrium_modulus"), nb::arg("prony_moduli"), nb::arg("prony_times"))
        .def_rw("equilibrium_modulus", &M::equilibrium_modulus, "Long-term modulus E_inf (Pa).")
        .def_prop_rw(
            "prony_moduli", [](const M& m) { return m.prony_moduli; },
            [](M& m, std::vector<double> v) { m.prony_moduli = std::move(v); },
            "Prony amplitudes E_i (Pa); a new list.")
        .def_prop_rw(
            "prony_times", [](const M& m) { return m.prony_times; },
            [](M& m, std::vector<double> v) { m.prony_times = std::move(v); },
            "Prony relaxation times \u03c4_i (s); a new list. Its length is not compared with prony_moduli.")
        .def("glassy_modulus", &M::glassy_modulus, "Glassy modulus E(0) = E_inf + sum of all Prony moduli (Pa).")
        .def("relaxation_modulus", &M::relaxation_modulus, nb::arg("t"),
             "Relaxation modulus E(t) = E_inf + sum E_i exp(-t / tau_i) (Pa) at the time t (s), over the paired\n"
             "entries.");
}

// Binds DamageMaterial. With G_c = 100, slope -1000 (used as 1000) and Y = 300, d = 200 / 1300 ≈
// 0.154, and the effective modulus is about 0.846 E0. Any Y up to G_c makes the numerator
// non-positive and clamps d to 0.
void bind_damage(nb::module_& sub) {
    using M = mat::DamageMaterial;
    add_class<M>(sub, "PyDamageMaterial",
                 "PyDamageMaterial(critical_energy_release, softening_slope, undamaged_modulus)\n\n"
                 "Continuum damage mechanics material (isotropic scalar damage).")
        .def(nb::init<double, double, double>(), nb::arg("critical_energy_release"), nb::arg("softening_slope"),
             nb::arg("undamaged_modulus"))
        .def_rw("critical_energy_release", &M::critical_energy_release,
                "Critical strain energy release rate G_c (J/m\u00b3).")
        .def_rw("softening_slope", &M::softening_slope,
                "Softening slope (Pa per unit damage); only its absolute value is used.")
        .def_rw("undamaged_modulus", &M::undamaged_modulus, "Undamaged Young's modulus E0 (Pa).")
        .def("damage_variable", &M::damage_variable, nb::arg("strain_energy"),
             "Scalar damage d = clamp((Y - G_c) / (|softening_slope| + Y), 0, 1); 0 for Y <= 0.")
        .def("effective_modulus", &M::effective_modulus, nb::arg("strain_energy"),
             "Effective modulus (1 - d) E0 (Pa) at the strain energy Y (J/m\u00b3).");
}

// Binds CreepMaterial. The rate rises with temperature through exp(-(Q/R) / T).
// reference_creep_rate is creep_rate with T fixed at 293 K, so the two agree when temp = 293.
void bind_creep(nb::module_& sub) {
    using M = mat::CreepMaterial;
    add_class<M>(sub, "PyCreepMaterial",
                 "PyCreepMaterial(norton_coefficient, norton_exponent, activation_temperature)\n\n"
                 "Creep material described by Norton's power-law creep model.")
        .def(nb::init<double, double, double>(), nb::arg("norton_coefficient"), nb::arg("norton_exponent"),
             nb::arg("activation_temperature"))
        .def_rw("norton_coefficient", &M::norton_coefficient, "Norton coefficient A (1/s \u00b7 Pa^-n).")
        .def_rw("norton_exponent", &M::norton_exponent, "Norton exponent n (dimensionless).")
        .def_rw("activation_temperature", &M::activation_temperature,
                "Activation energy over the gas constant, Q/R (K).")
        .def("creep_rate", &M::creep_rate, nb::arg("stress"), nb::arg("temp"),
             "Creep strain rate A s^n exp(-(Q/R) / T) (1/s) at the stress s (Pa) and temperature T (K).")
        .def("reference_creep_rate", &M::reference_creep_rate, nb::arg("stress"),
             "Creep strain rate (1/s) at the stress s (Pa) and the reference temperature 293 K.");
}

// Binds AcousticMaterial. K = 2.2e9 Pa and ρ = 1000 give c ≈ 1483 m/s and Z ≈ 1.483e6 rayl. The
// reflection coefficient is 0 between equal impedances and negative towards a medium of lower
// impedance.
void bind_acoustic(nb::module_& sub) {
    using M = mat::AcousticMaterial;
    add_class<M>(sub, "PyAcousticMaterial", "PyAcousticMaterial(bulk_modulus, density)\n\nAcoustic (fluid) material.")
        .def(nb::init<double, double>(), nb::arg("bulk_modulus"), nb::arg("density"))
        .def_rw("bulk_modulus", &M::bulk_modulus, "Bulk modulus \u03ba (Pa).")
        .def_rw("density", &M::density, "Mass density \u03c1 (kg/m\u00b3).")
        .def("speed_of_sound", &M::speed_of_sound, "Speed of sound c = sqrt(K / rho) (m/s).")
        .def("impedance", &M::impedance, "Acoustic impedance Z = sqrt(K / rho) rho (rayl).")
        .def("reflection_coefficient", &M::reflection_coefficient, nb::arg("other"),
             "Pressure reflection coefficient (Z_other - Z_self) / (Z_self + Z_other) towards `other`.");
}

// Binds CompositeMaterial. voigt_modulus and reuss_modulus are static, wrapped in lambdas that
// ignore the instance, so Python calls them on an object with explicit arguments. For vf1 = 0.5,
// e1 = 10 and e2 = 100, Voigt gives 55 and Reuss gives 1 / (0.005 + 0.05) ≈ 18.2; hill_modulus
// would average these to about 36.6 if the object held the same values.
void bind_composite(nb::module_& sub) {
    using M = mat::CompositeMaterial;
    add_class<M>(sub, "PyCompositeMaterial",
                 "PyCompositeMaterial(modulus1, modulus2, volume_fraction1)\n\n"
                 "Composite material with Voigt, Reuss, and Hill mixture rules.")
        .def(nb::init<double, double, double>(), nb::arg("modulus1"), nb::arg("modulus2"), nb::arg("volume_fraction1"))
        .def_rw("modulus1", &M::modulus1, "Modulus E1 of phase 1, the matrix (Pa).")
        .def_rw("modulus2", &M::modulus2, "Modulus E2 of phase 2, the fibre or particle (Pa).")
        .def_rw("volume_fraction1", &M::volume_fraction1, "Volume fraction f1 of phase 1 (0..1, not checked).")
        .def(
            "voigt_modulus", [](const M&, double vf1, double e1, double e2) { return M::voigt_modulus(vf1, e1, e2); },
            nb::arg("vf1"), nb::arg("e1"), nb::arg("e2"),
            "Voigt bound e1 vf1 + (1 - vf1) e2 (Pa) of the arguments; the object's fields are not used.")
        .def(
            "reuss_modulus", [](const M&, double vf1, double e1, double e2) { return M::reuss_modulus(vf1, e1, e2); },
            nb::arg("vf1"), nb::arg("e1"), nb::arg("e2"),
            "Reuss bound 1 / ((1 - vf1) / e2 + vf1 / e1) (Pa) of the arguments; 0 for a zero denominator. The\n"
            "object's fields are not used.")
        .def("hill_modulus", &M::hill_modulus, "Mean of the Voigt and Reuss moduli of this composite (Pa).")
        .def("hashin_shtrikman_lower", &M::hashin_shtrikman_lower,
             "Hashin\u2013Shtrikman lower bound of this composite (Pa).");
}

}  // namespace

// Builds the materials submodule, adds the ten classes to it, then attaches it to m. Each bind
// function adds exactly one class, so the order of the calls sets the order of registration.
void register_materials_module(nb::module_& m) {
    nb::module_ sub = new_submodule("materials");
    bind_elastic(sub);
    bind_hyperelastic(sub);
    bind_plastic(sub);
    bind_fatigue(sub);
    bind_thermal(sub);
    bind_viscoelastic(sub);
    bind_damage(sub);
    bind_creep(sub);
    bind_acoustic(sub);
    bind_composite(sub);
    // Attached after every class is bound, so the submodule is joined to m only once it is
    // complete.
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
