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

void register_world_materials(nb::module_& world) {
    using C = mat::MaterialClass;
    bind_enum<C>(world, "MaterialClass", "Classification of material behaviour.",
                 {{"Elastic", C::Elastic}, {"Plastic", C::Plastic}, {"Viscous", C::Viscous}});

    using M = mat::WorldMaterial;
    auto cls = add_class<M>(world, "PyMaterial",
                            "A material definition holding both elastic and optional plastic properties.");
    no_constructor(cls);
    cls.def_static("elastic", &M::elastic, nb::arg("name"), nb::arg("young"), nb::arg("poisson"), nb::arg("density"),
                   "An elastic material.")
        .def_static("plastic", &M::plastic, nb::arg("name"), nb::arg("young"), nb::arg("poisson"), nb::arg("density"),
                    nb::arg("yield_stress"), nb::arg("hardening"), "An elastoplastic material with linear hardening.")
        .def_static("viscous_fluid", &M::viscous_fluid, nb::arg("name"), nb::arg("density"), nb::arg("viscosity"),
                    "A viscous fluid (no elastic constants).")
        .def_static("steel", &M::steel)
        .def_static("aluminium", &M::aluminium)
        .def_static("rubber", &M::rubber)
        .def_static("concrete", &M::concrete)
        .def_static("titanium", &M::titanium)
        .def_static("water", &M::water)
        .def_static("air", &M::air)
        .def("shear_modulus", &M::shear_modulus, "G = E / (2 (1 + nu)).")
        .def("bulk_modulus", &M::bulk_modulus, "K = E / (3 (1 - 2 nu)).")
        .def("lame_lambda", &M::lame_lambda, "lambda = E nu / ((1 - 2 nu)(1 + nu)).")
        .def("p_wave_speed", &M::p_wave_speed,
             "Longitudinal wave speed sqrt((K + 4G/3) / rho); 0 for a non-positive density.")
        .def_rw("name", &M::name)
        .def_prop_rw(
            "class", [](const M& m) { return m.material_class; }, [](M& m, C c) { m.material_class = c; },
            nb::arg("class"))
        .def_rw("young_modulus", &M::young_modulus)
        .def_rw("poisson_ratio", &M::poisson_ratio)
        .def_rw("density", &M::density)
        .def_rw("yield_stress", &M::yield_stress)
        .def_rw("hardening_modulus", &M::hardening_modulus)
        .def_rw("viscosity", &M::viscosity);
}

void register_world_material_properties(nb::module_& world) {
    using P = mat::MaterialProperties;
    auto cls = add_class<P>(world, "MaterialProperties", "Material property record returned by query functions.");
    no_constructor(cls);
    cls.def_static("steel", &P::steel)
        .def_static("aluminium", &P::aluminium)
        .def_static("concrete", &P::concrete)
        .def_static("rubber", &P::rubber)
        .def_static("water", &P::water)
        .def_static("air", &P::air)
        .def_static("titanium", &P::titanium)
        .def_static(
            "lookup", [](const nb::str& name) { return P::lookup(lowered(name)); }, nb::arg("name"),
            "The preset of that name (case-insensitive), or None.")
        .def("p_wave_speed", &P::p_wave_speed, "P-wave speed, or None without elastic constants.")
        .def("s_wave_speed", &P::s_wave_speed, "S-wave speed, or None without elastic constants.")
        .def_rw("name", &P::name)
        .def_rw("density", &P::density)
        .def_rw("youngs_modulus", &P::youngs_modulus)
        .def_rw("poisson_ratio", &P::poisson_ratio)
        .def_rw("tensile_strength", &P::tensile_strength)
        .def_rw("viscosity", &P::viscosity)
        .def_rw("yield_strength", &P::yield_strength);
}

void register_world_material_functions(nb::module_& world) {
    using P = mat::MaterialProperties;
    add_function(
        world, "py_query_material",
        [](const nb::str& name) {
            std::vector<double> out;
            if (auto p = P::lookup(lowered(name)))
                out = {p->density,          p->youngs_modulus, p->poisson_ratio,
                       p->tensile_strength, p->viscosity,      p->yield_strength};
            return out;
        },
        nb::arg("name"),
        "[density, youngs_modulus, poisson_ratio, tensile_strength, viscosity, yield_strength] of a "
        "named material, or [] for an unknown name.");
    add_function(
        world, "py_p_wave_speed",
        [](const nb::str& name) {
            auto p = P::lookup(lowered(name));
            return p ? p->p_wave_speed().value_or(0.0) : 0.0;
        },
        nb::arg("name"), "P-wave speed of a named material, or 0.0.");
    add_function(
        world, "py_s_wave_speed",
        [](const nb::str& name) {
            auto p = P::lookup(lowered(name));
            return p ? p->s_wave_speed().value_or(0.0) : 0.0;
        },
        nb::arg("name"), "S-wave speed of a named material, or 0.0.");
}

}  // namespace quorvindel::py
