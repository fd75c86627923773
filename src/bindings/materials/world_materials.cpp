// World material classes: MaterialClass, PyMaterial, MaterialProperties and
// the lookup functions by material name.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/materials/material_properties.hpp"
#include "core/materials/world_material.hpp"

namespace quorvindel::py {

namespace mat = quorvindel::materials;

namespace {

// Full Unicode lower-casing, as Python's str.lower().
std::string lowered(const nb::str& name) { return nb::cast<std::string>(name.attr("lower")()); }

}  // namespace

// Registers the material part of the world module: the MaterialClass enum, the PyMaterial class
// over WorldMaterial, the MaterialProperties class, and three functions that look up a material by
// name. There are two separate sets of presets whose values differ, so a preset name can mean
// different numbers on each class. For example, rubber is 50 MPa and 920 kg/m³ on PyMaterial but
// 10 MPa and 1100 kg/m³ on MaterialProperties. Every name lookup first passes the Python string
// through lowered(), so "Steel", "STEEL" and "steel" all reach P::lookup as "steel". Neither class
// gets a Python constructor; instances come from the static factories or from lookup.
void register_world_materials(nb::module_& world) {
    using C = mat::MaterialClass;
    // The Python member names are the strings given here, and each maps one to one onto its C++
    // enumerator.
    bind_enum<C>(world, "MaterialClass", "Classification of material behaviour.",
                 {{"Elastic", C::Elastic}, {"Plastic", C::Plastic}, {"Viscous", C::Viscous}});

    using M = mat::WorldMaterial;
    // The binding code owns no state: every static factory returns a new WorldMaterial by value,
    // and the def_rw fields read and write that object's members directly.
    auto cls = add_class<M>(world, "PyMaterial",
                            "A material definition holding both elastic and optional plastic properties.");
    // Without a constructor, PyMaterial objects reach Python only through the static factories,
    // which receive the name and constants as keyword-capable arguments.
    no_constructor(cls);
    // The keyword names given with nb::arg are the public Python parameter names. Renaming one
    // breaks callers that pass it by keyword, even if the C++ signature of M::elastic is
    // unchanged.
    cls.def_static("elastic", &M::elastic, nb::arg("name"), nb::arg("young"), nb::arg("poisson"), nb::arg("density"),
                   "An Elastic material: Young's modulus `young` (Pa), Poisson's ratio, `density` (kg/m\u00b3).")
        .def_static("plastic", &M::plastic, nb::arg("name"), nb::arg("young"), nb::arg("poisson"), nb::arg("density"),
                    nb::arg("yield_stress"), nb::arg("hardening"),
                    "A Plastic material with linear hardening: as elastic, plus `yield_stress` and `hardening` (Pa).")
        .def_static(
            "viscous_fluid", &M::viscous_fluid, nb::arg("name"), nb::arg("density"), nb::arg("viscosity"),
            "A Viscous fluid: `density` (kg/m\u00b3) and dynamic `viscosity` (Pa\u00b7s); no elastic constants.")
        .def_static("steel", &M::steel, "Steel: E = 200 GPa, \u03bd = 0.3, \u03c1 = 7850 kg/m\u00b3 (Elastic).")
        .def_static("aluminium", &M::aluminium,
                    "Aluminium 6061: E = 69 GPa, \u03bd = 0.33, \u03c1 = 2700 kg/m\u00b3 (Elastic).")
        .def_static("rubber", &M::rubber,
                    "Natural rubber: E = 50 MPa, \u03bd = 0.49, \u03c1 = 920 kg/m\u00b3 (Elastic).")
        .def_static("concrete", &M::concrete, "Concrete: E = 30 GPa, \u03bd = 0.2, \u03c1 = 2400 kg/m\u00b3 (Elastic).")
        .def_static("titanium", &M::titanium,
                    "Titanium Ti-6Al-4V: E = 114 GPa, \u03bd = 0.34, \u03c1 = 4430 kg/m\u00b3 (Elastic).")
        .def_static("water", &M::water,
                    "Water at 20 \u00b0C: \u03c1 = 998.2 kg/m\u00b3, viscosity 0.001002 Pa\u00b7s (Viscous).")
        .def_static("air", &M::air,
                    "Air at 20 \u00b0C and 1 atm: \u03c1 = 1.204 kg/m\u00b3, viscosity 1.81e-5 Pa\u00b7s (Viscous).")
        .def("shear_modulus", &M::shear_modulus, "Shear modulus G = E / (2 (1 + nu)) (Pa).")
        .def("bulk_modulus", &M::bulk_modulus, "Bulk modulus K = E / (3 (1 - 2 nu)) (Pa).")
        .def("lame_lambda", &M::lame_lambda, "Lam\u00e9 parameter lambda = E nu / ((1 - 2 nu)(1 + nu)) (Pa).")
        .def("p_wave_speed", &M::p_wave_speed,
             "Longitudinal wave speed sqrt((K + 4G/3) / rho) (m/s); 0 for a non-positive density.")
        .def_rw("name", &M::name, "Human-readable name.")
        .def_prop_rw(
            "class", [](const M& m) { return m.material_class; }, [](M& m, C c) { m.material_class = c; },
            nb::arg("class"),
            "Classification (a MaterialClass); reach it with getattr/setattr, as `class` is a keyword.")
        .def_rw("young_modulus", &M::young_modulus, "Young's modulus E (Pa).")
        .def_rw("poisson_ratio", &M::poisson_ratio, "Poisson's ratio \u03bd (dimensionless; not checked).")
        .def_rw("density", &M::density, "Mass density \u03c1 (kg/m\u00b3).")
        .def_rw("yield_stress", &M::yield_stress, "Yield stress of a plastic material (Pa), or None.")
        .def_rw("hardening_modulus", &M::hardening_modulus, "Isotropic hardening modulus after yield (Pa), or None.")
        .def_rw("viscosity", &M::viscosity, "Dynamic viscosity of a viscous fluid (Pa\u00b7s), or None.");
}

// Exposes MaterialProperties, a flat record with zero used for "not applicable". The p_wave_speed
// and s_wave_speed methods return None from Python when the guard on E and ρ trips. For example,
// water has no Young's modulus, so E < 1 Pa and both speeds are None.
void register_world_material_properties(nb::module_& world) {
    using P = mat::MaterialProperties;
    // This is the record type that the lookup static and the py_* functions below read from.
    auto cls = add_class<P>(world, "MaterialProperties", "Material property record returned by query functions.");
    no_constructor(cls);
    // The presets are static factories, while lookup maps a lower-cased name to one of them. The
    // docstring values only describe the presets; the numbers themselves live in P::steel and the
    // other factories.
    cls.def_static("steel", &P::steel,
                   "Steel: \u03c1 = 7850 kg/m\u00b3, E = 200 GPa, \u03bd = 0.3, tensile 400 MPa, yield 250 MPa.")
        .def_static("aluminium", &P::aluminium,
                    "Aluminium: \u03c1 = 2700 kg/m\u00b3, E = 69 GPa, \u03bd = 0.33, tensile 310 MPa, yield 276 MPa.")
        .def_static("concrete", &P::concrete,
                    "Concrete: \u03c1 = 2400 kg/m\u00b3, E = 30 GPa, \u03bd = 0.2, tensile 3 MPa.")
        .def_static("rubber", &P::rubber,
                    "Rubber: \u03c1 = 1100 kg/m\u00b3, E = 10 MPa, \u03bd = 0.49, tensile 20 MPa.")
        .def_static("water", &P::water, "Water: \u03c1 = 998 kg/m\u00b3, viscosity 0.001002 Pa\u00b7s.")
        .def_static("air", &P::air, "Air: \u03c1 = 1.204 kg/m\u00b3, viscosity 1.825e-5 Pa\u00b7s.")
        .def_static("titanium", &P::titanium,
                    "Titanium: \u03c1 = 4430 kg/m\u00b3, E = 114 GPa, \u03bd = 0.34, tensile 950 MPa, yield 880 MPa.")
        .def_static(
            "lookup", [](const nb::str& name) { return P::lookup(lowered(name)); }, nb::arg("name"),
            "The preset of that name (case-insensitive), or None.")
        .def("p_wave_speed", &P::p_wave_speed,
             "P-wave speed \u221a(E(1 - \u03bd) / (\u03c1(1 + \u03bd)(1 - 2\u03bd))) (m/s); None when E < 1 Pa or "
             "\u03c1 < 1e-6 kg/m\u00b3.")
        .def("s_wave_speed", &P::s_wave_speed,
             "S-wave speed \u221a(E / (2(1 + \u03bd)) / \u03c1) (m/s); None when E < 1 Pa or \u03c1 < 1e-6 kg/m\u00b3.")
        .def_rw("name", &P::name, "Material name.")
        .def_rw("density", &P::density, "Density (kg/m\u00b3).")
        .def_rw("youngs_modulus", &P::youngs_modulus, "Young's modulus (Pa).")
        .def_rw("poisson_ratio", &P::poisson_ratio, "Poisson's ratio (dimensionless).")
        .def_rw("tensile_strength", &P::tensile_strength, "Ultimate tensile strength (Pa).")
        .def_rw("viscosity", &P::viscosity, "Dynamic viscosity (Pa\u00b7s); 0 for solids.")
        .def_rw("yield_strength", &P::yield_strength, "Yield strength (Pa); 0 where not applicable.");
}

// Adds three plain functions that work on a name rather than an object. They trade None for
// sentinel values: an empty list, or 0.0.
void register_world_material_functions(nb::module_& world) {
    using P = mat::MaterialProperties;
    add_function(
        world, "py_query_material",
        [](const nb::str& name) {
            // The vector starts empty and is filled only on a hit, so an unknown name returns []
            // and not a list of zeros.
            std::vector<double> out;
            // The name is lower-cased first, so "Water" and "water" match the same preset. The six
            // fields are copied in the fixed order given in the docstring, and callers index the
            // list by that position.
            if (auto p = P::lookup(lowered(name)))
                out = {p->density,          p->youngs_modulus, p->poisson_ratio,
                       p->tensile_strength, p->viscosity,      p->yield_strength};
            // The returned vector becomes a Python list of floats.
            return out;
        },
        nb::arg("name"),
        "[density, youngs_modulus, poisson_ratio, tensile_strength, viscosity, yield_strength] of a "
        "named material, or [] for an unknown name.");
    add_function(
        world, "py_p_wave_speed",
        [](const nb::str& name) {
            // The lookup is case-insensitive in the same way as in py_query_material.
            auto p = P::lookup(lowered(name));
            // Two misses collapse to 0.0 here: an unknown name, and a known material whose
            // p_wave_speed() is empty. For air, for example, E < 1 Pa, so the speed is empty.
            // Callers therefore cannot tell the two cases apart from the result.
            return p ? p->p_wave_speed().value_or(0.0) : 0.0;
        },
        nb::arg("name"),
        "P-wave speed (m/s) of a named material (case-insensitive); 0.0 for an unknown name or one without\n"
        "elastic constants.");
    add_function(
        world, "py_s_wave_speed",
        [](const nb::str& name) {
            // The lookup follows the same pattern as py_p_wave_speed.
            auto p = P::lookup(lowered(name));
            // The S-wave speed uses the same two fallbacks to 0.0 as the P-wave function above.
            return p ? p->s_wave_speed().value_or(0.0) : 0.0;
        },
        nb::arg("name"),
        "S-wave speed (m/s) of a named material (case-insensitive); 0.0 for an unknown name or one without\n"
        "elastic constants.");
}

}  // namespace quorvindel::py
