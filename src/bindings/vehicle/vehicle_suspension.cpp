// SuspensionKind and PySuspension.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "core/vehicle/suspension.hpp"

namespace quorvindel::py {

void bind_suspension_classes(nb::module_& sub) {
    using K = quorvindel::vehicle::SuspensionKind;
    using S = quorvindel::vehicle::Suspension;
    // SuspensionKind is registered before PySuspension, whose kind property takes and returns
    // these four members.
    bind_enum<K>(sub, "SuspensionKind", "Suspension geometry type.",
                 {{"MacPherson", K::MacPherson},
                  {"DoubleWishbone", K::DoubleWishbone},
                  {"MultiLink", K::MultiLink},
                  {"SpringDamper", K::SpringDamper}});

    auto cls = add_class<S>(sub, "PySuspension", "One corner suspension.");
    // No __init__ is bound for PySuspension; instances come from the macpherson and
    // double_wishbone factories. Every tuning field listed below can then be overwritten.
    no_constructor(cls);
    // displacement and velocity are stored state exposed as plain fields, with compression counted
    // positive. Writing them directly changes the state that the next step or force call starts
    // from.
    cls.def_static("macpherson", &S::macpherson, "Create a MacPherson strut suspension.")
        .def_static("double_wishbone", &S::double_wishbone, "Create a default double wishbone suspension.")
        .def("force", &S::force, "Compute the suspension force given displacement and velocity.")
        .def("step", &S::step, nb::arg("external_displacement"), nb::arg("dt"), "Step the suspension dynamics.")
        .def_prop_rw(
            "kind", [](const S& s) { return s.kind; }, [](S& s, K kind) { s.kind = kind; }, "Suspension geometry type.",
            nb::for_setter(nb::arg("kind")))
        .def_rw("spring_rate", &S::spring_rate, "Spring rate (N/m).")
        .def_rw("damper_compression", &S::damper_compression, "Damper coefficient in compression (N\u00b7s/m).")
        .def_rw("damper_rebound", &S::damper_rebound, "Damper coefficient in rebound (N\u00b7s/m).")
        .def_rw("arb_stiffness", &S::arb_stiffness, "Anti-roll bar stiffness (N\u00b7m/rad).")
        .def_rw("bump_stop_rate", &S::bump_stop_rate, "Bump stop spring rate (N/m), activated near max compression.")
        .def_rw("bump_stop_clearance", &S::bump_stop_clearance,
                "Bump stop activation distance from maximum compression (m).")
        .def_rw("displacement", &S::displacement, "Current displacement from rest (m, positive = compression).")
        .def_rw("velocity", &S::velocity, "Current displacement velocity (m/s).")
        .def_rw("max_compression", &S::max_compression, "Maximum compression travel (m).")
        .def_rw("max_droop", &S::max_droop, "Maximum droop travel (m).");
}

}  // namespace quorvindel::py
