// MaterialTable: contact restitution and friction per pair of material ids.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/materials/material_table.hpp"

namespace quorvindel::py {

namespace mat = quorvindel::materials;

void register_material_table(nb::module_& m) {
    using T = mat::MaterialTable;
    add_class<T>(m, "MaterialTable",
                 "MaterialTable()\n\nRuntime material interaction table with built-in presets.\n\n"
                 "Pre-populated with: `concrete`, `rubber`, `metal`, `ice`, `wood`, `glass`.")
        .def(nb::init<>())
        .def(
            "register_named",
            [](T& t, std::string name, double density, double restitution, double static_friction,
               double dynamic_friction, double linear_damping, double angular_damping) {
                return t.register_material({std::move(name), density, restitution, static_friction, dynamic_friction,
                                            linear_damping, angular_damping});
            },
            nb::arg("name"), nb::arg("density"), nb::arg("restitution"), nb::arg("static_friction"),
            nb::arg("dynamic_friction"), nb::arg("linear_damping"), nb::arg("angular_damping"),
            "Register a material (or replace the one of the same name); returns its id.")
        .def("id_for_name", &T::id_for_name, nb::arg("name"), "Id of the material with exactly this name, or None.")
        .def("material_count", &T::material_count)
        .def("pair_count", &T::pair_count)
        .def(
            "set_pair_restitution", [](T& t, U32 a, U32 b, double v) { t.set_pair_restitution(a, b, v); }, nb::arg("a"),
            nb::arg("b"), nb::arg("value"))
        .def(
            "set_pair_static_friction", [](T& t, U32 a, U32 b, double v) { t.set_pair_static_friction(a, b, v); },
            nb::arg("a"), nb::arg("b"), nb::arg("value"))
        .def(
            "contact_restitution", [](const T& t, U32 a, U32 b) { return t.contact_restitution(a, b); }, nb::arg("a"),
            nb::arg("b"))
        .def(
            "contact_static_friction", [](const T& t, U32 a, U32 b) { return t.contact_static_friction(a, b); },
            nb::arg("a"), nb::arg("b"))
        .def(
            "contact_dynamic_friction", [](const T& t, U32 a, U32 b) { return t.contact_dynamic_friction(a, b); },
            nb::arg("a"), nb::arg("b"))
        .def("summary", &T::summary);
}

}  // namespace quorvindel::py
