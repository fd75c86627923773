// MaterialTable: contact restitution and friction per pair of material ids.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/materials/material_table.hpp"

namespace quorvindel::py {

namespace mat = quorvindel::materials;

// Binds MaterialTable as one chained expression on the class that add_class returns. The lambdas
// pass U32 ids and plain doubles straight to the table, so id validity and the fallback values are
// decided by MaterialTable.
void register_material_table(nb::module_& m) {
    using T = mat::MaterialTable;
    // As the docstrings state, a contact value is looked up in two steps: a pair override set for
    // (a, b) in either order wins, otherwise the two materials' values are averaged. For example,
    // restitutions 0.8 and 0.2 without an override give 0.5, and 0.8 against an unknown id, which
    // counts as 0.0, gives 0.4. Dynamic friction has no pair setter, so from Python only the
    // average applies.
    add_class<T>(m, "MaterialTable",
                 "MaterialTable()\n\nRuntime material interaction table with built-in presets.\n\n"
                 "Pre-populated with: `concrete`, `rubber`, `metal`, `ice`, `wood`, `glass`.")
        .def(nb::init<>())
        .def(
            "register_named",
            [](T& t, std::string name, double density, double restitution, double static_friction,
               double dynamic_friction, double linear_damping, double angular_damping) {
                // The seven arguments are gathered, in parameter order, into one brace-initialised
                // material record; the name is taken by value and moved in. The returned id is
                // what the pair setters and contact queries take.
                return t.register_material({std::move(name), density, restitution, static_friction, dynamic_friction,
                                            linear_damping, angular_damping});
            },
            nb::arg("name"), nb::arg("density"), nb::arg("restitution"), nb::arg("static_friction"),
            nb::arg("dynamic_friction"), nb::arg("linear_damping"), nb::arg("angular_damping"),
            "Register a material (or replace the one of the same name) and return its id: density (kg/m\u00b3),\n"
            "restitution and friction coefficients, linear and angular damping (stored only, nothing reads them).")
        .def("id_for_name", &T::id_for_name, nb::arg("name"), "Id of the material with exactly this name, or None.")
        .def("material_count", &T::material_count, "Number of registered materials, the six presets included.")
        .def("pair_count", &T::pair_count, "Number of material pairs with an override.")
        .def(
            "set_pair_restitution", [](T& t, U32 a, U32 b, double v) { t.set_pair_restitution(a, b, v); }, nb::arg("a"),
            nb::arg("b"), nb::arg("value"),
            "Override the restitution of the pair (a, b), in either order, with `value`.")
        .def(
            "set_pair_static_friction", [](T& t, U32 a, U32 b, double v) { t.set_pair_static_friction(a, b, v); },
            nb::arg("a"), nb::arg("b"), nb::arg("value"),
            "Override the static friction coefficient of the pair (a, b), in either order, with `value`.")
        .def(
            "contact_restitution", [](const T& t, U32 a, U32 b) { return t.contact_restitution(a, b); }, nb::arg("a"),
            nb::arg("b"),
            "Restitution of a contact between materials a and b: the pair's override, else the average of\n"
            "the two materials' values (an unknown id counts as 0.0).")
        .def(
            "contact_static_friction", [](const T& t, U32 a, U32 b) { return t.contact_static_friction(a, b); },
            nb::arg("a"), nb::arg("b"),
            "Static friction coefficient of a contact between materials a and b: the pair's override, else the\n"
            "average of the two materials' values (an unknown id counts as 0.5).")
        .def(
            "contact_dynamic_friction", [](const T& t, U32 a, U32 b) { return t.contact_dynamic_friction(a, b); },
            nb::arg("a"), nb::arg("b"),
            "Dynamic friction coefficient of a contact between materials a and b: the average of the two\n"
            "materials' values (an unknown id counts as 0.4); no Python operation sets a pair override for it.")
        .def("summary", &T::summary,
             "A text table of the materials: id, name, density (kg/m\u00b3), restitution and both friction\n"
             "coefficients, one line each.");
}

}  // namespace quorvindel::py
