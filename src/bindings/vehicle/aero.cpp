// AeroCoefficients, WingParams and AeroSystem.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/vehicle/aero.hpp"

namespace quorvindel::py {

namespace {

namespace veh = quorvindel::vehicle;

// The four coefficients of a wing surface; opaque to Python.
struct AeroCoefficients {
    // add_wing_body splits these fields: cl0 and cl_slope go to LinearLift, cd_const to
    // ConstantDrag, and air_density to the wing surface itself.
    double cl0, cl_slope, cd_const, air_density;
};

// Everything add_wing_body needs; opaque to Python.
struct WingParams {
    quorvindel::Vec3 position, velocity, center_local, normal_local;
    double chord, span;
    AeroCoefficients aero;
    // Stored already converted to a Mat3 by rows_of, so add_wing_body copies it with no further
    // conversion.
    veh::Mat3 rotation;
};

// Reads the nine values row by row: flat [a0, ..., a8] becomes rows {a0, a1, a2}, {a3, a4, a5},
// {a6, a7, a8}, so flat index 5 lands in row 1, column 2.
veh::Mat3 rows_of(const Vec<9>& flat) {
    const auto& m = flat.get();
    return {{{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}}};
}

}  // namespace

void register_aero(nb::module_& m) {
    add_class<AeroCoefficients>(m, "AeroCoefficients",
                                "Grouped aerodynamic coefficients for a wing surface.\n\n"
                                "Pass this to `WingParams` to avoid a long flat argument list.")
        .def(
            "__init__",
            [](AeroCoefficients* self, double cl0, double cl_slope, double cd_const, double air_density) {
                // nanobind's custom __init__ receives uninitialised storage, so the object is
                // constructed in place with placement new.
                new (self) AeroCoefficients{cl0, cl_slope, cd_const, air_density};
            },
            nb::arg("cl0"), nb::arg("cl_slope"), nb::arg("cd_const"), nb::arg("air_density"));

    add_class<WingParams>(m, "WingParams", "Wing surface parameters for `AeroSystem.add_wing_body()`.")
        .def(
            "__init__",
            [](WingParams* self, const Vec3& position, const Vec3& velocity, const Vec3& center_local,
               const Vec3& normal_local, double chord, double span, const AeroCoefficients& aero,
               const Vec<9>& rotation_flat) {
                // The braced list follows the declaration order of WingParams. Reordering those
                // fields would assign values to the wrong members wherever the types happen to
                // match.
                new (self) WingParams{position.get(), velocity.get(), center_local.get(),    normal_local.get(), chord,
                                      span,           aero,           rows_of(rotation_flat)};
            },
            nb::arg("position"), nb::arg("velocity"), nb::arg("center_local"), nb::arg("normal_local"),
            nb::arg("chord"), nb::arg("span"), nb::arg("aero"), nb::arg("rotation_flat"));

    using S = veh::AeroSystem;
    add_class<S>(m, "AeroSystem", "Aerodynamics system: holds all bodies and a global wind vector.")
        .def(nb::init<>())
        .def(
            "set_wind", [](S& s, double wx, double wy, double wz) { s.wind = {wx, wy, wz}; }, nb::arg("wx"),
            nb::arg("wy"), nb::arg("wz"), "Set the global wind velocity (m/s).")
        .def(
            "add_drag_body",
            [](S& s, const Vec3& position, const Vec3& velocity, double drag_coeff, double cross_section,
               double air_density, const Vec<9>& rotation_flat) {
                // A drag body sets bluff_drag and leaves the entry's wing list empty.
                veh::AeroEntry e;
                e.bluff_drag = veh::BluffDrag{drag_coeff, cross_section, air_density};
                e.position = position.get();
                e.velocity = velocity.get();
                e.rotation = rows_of(rotation_flat);
                s.entries.push_back(std::move(e));
            },
            nb::arg("position"), nb::arg("velocity"), nb::arg("drag_coeff"), nb::arg("cross_section"),
            nb::arg("air_density"), nb::arg("rotation_flat"), "Add a bluff-body entry (drag only, no lift).")
        .def(
            "add_wing_body",
            [](S& s, const WingParams& p) {
                // A wing body carries exactly one WingSurface, built from the grouped coefficients
                // together with the surface geometry.
                veh::AeroEntry e;
                e.wings.push_back(veh::WingSurface{veh::LinearLift{p.aero.cl0, p.aero.cl_slope},
                                                   veh::ConstantDrag{p.aero.cd_const}, p.center_local, p.normal_local,
                                                   p.chord, p.span, p.aero.air_density});
                e.position = p.position;
                e.velocity = p.velocity;
                e.rotation = p.rotation;
                s.entries.push_back(std::move(e));
            },
            nb::arg("p"), "Add a wing-surface entry (lift + drag, linear lift curve, constant drag).")
        .def(
            "entry_count", [](const S& s) { return s.entries.size(); }, "Number of entries in this system.")
        .def(
            "clear", [](S& s) { s.entries.clear(); }, "Clear all entries.")
        .def("apply_json", &S::apply_json, "Compute aerodynamic forces for all entries and return as JSON.");
}

}  // namespace quorvindel::py
