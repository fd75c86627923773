// EngineCurve, DiffType and PyDrivetrain.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "core/vehicle/drivetrain.hpp"

namespace quorvindel::py {

namespace {

namespace veh = quorvindel::vehicle;

// EngineCurve's rpm and torque getters return copies of the vectors, so editing the list a Python
// caller reads leaves the curve unchanged. Only assigning a whole new list through the setter
// replaces the breakpoints.
void bind_engine_curve(nb::module_& sub) {
    using C = veh::EngineCurve;
    auto cls = add_class<C>(sub, "EngineCurve", "Engine torque curve defined by RPM breakpoints and torque values.");
    cls.def(
           "__init__",
           [](C* self, std::vector<double> rpm, std::vector<double> torque, double redline, double idle) {
               // nanobind passes uninitialized storage to __init__, so the curve is built in place
               // with placement new. The converted vectors are moved in, and the brace order rpm,
               // torque, redline, idle decides which argument fills which part of EngineCurve.
               new (self) C{std::move(rpm), std::move(torque), redline, idle};
           },
           nb::arg("rpm"), nb::arg("torque"), nb::arg("redline"), nb::arg("idle"))
        .def_static("flat", &C::flat, nb::arg("peak_torque"), nb::arg("redline"), "Create a simple flat torque curve.")
        .def("torque_at", &C::torque_at, nb::arg("rpm"), "Interpolate torque at a given RPM.")
        .def_prop_rw(
            "rpm", [](const C& c) { return c.rpm; }, [](C& c, std::vector<double> rpm) { c.rpm = std::move(rpm); },
            nb::for_getter("Get the RPM breakpoints."), nb::for_setter("Set the RPM breakpoints."),
            nb::for_setter(nb::arg("rpm")))
        .def_prop_rw(
            "torque", [](const C& c) { return c.torque; },
            [](C& c, std::vector<double> torque) { c.torque = std::move(torque); },
            nb::for_getter("Get the torque values."), nb::for_setter("Set the torque values."),
            nb::for_setter(nb::arg("torque")))
        .def_rw("redline", &C::redline, "Maximum RPM (redline).")
        .def_rw("idle", &C::idle, "Idle RPM.");
}

// No __init__ is bound for PyDrivetrain, so six_speed(peak_torque) is the construction path Python
// gets from these bindings.
void bind_drivetrain(nb::module_& sub) {
    using D = veh::Drivetrain;
    auto cls = add_class<D>(sub, "PyDrivetrain", "Drivetrain configuration.");
    no_constructor(cls);
    // The engine_curve getter returns a copy of the stored EngineCurve, so
    // drivetrain.engine_curve.redline = 7000 only changes that copy; read the curve, edit it and
    // assign it back through the setter. gear_ratios behaves the same way as a list copy.
    // final_drive, clutch, engine_rpm and engine_inertia are bound straight to the members, and
    // current_gear stores the get() value of the U64 it receives.
    cls.def_static("six_speed", &D::six_speed, nb::arg("peak_torque"), "Create a default 6-speed drivetrain.")
        .def("upshift", &D::upshift, "Upshift to the next gear.")
        .def("downshift", &D::downshift, "Downshift.")
        .def("current_ratio", &D::current_ratio, "Current gear ratio.")
        .def("wheel_torque", &D::wheel_torque, nb::arg("throttle"),
             "Compute wheel torque given throttle (0-1) and the current state.")
        .def("update_rpm", &D::update_rpm, nb::arg("wheel_angular_velocity"), "Update engine RPM from wheel speed.")
        .def_prop_rw(
            "engine_curve", [](const D& d) { return d.engine_curve; },
            [](D& d, const veh::EngineCurve& curve) { d.engine_curve = curve; },
            nb::for_getter("Get the engine torque curve."), nb::for_setter("Set the engine torque curve."),
            nb::for_setter(nb::arg("curve")))
        .def_prop_rw(
            "gear_ratios", [](const D& d) { return d.gear_ratios; },
            [](D& d, std::vector<double> ratios) { d.gear_ratios = std::move(ratios); },
            nb::for_getter("Get the gear ratios."), nb::for_setter("Set the gear ratios."),
            nb::for_setter(nb::arg("ratios")))
        .def_rw("final_drive", &D::final_drive, "Final drive ratio.")
        .def_prop_rw(
            "current_gear", [](const D& d) { return d.current_gear; },
            [](D& d, U64 gear) { d.current_gear = gear.get(); }, "Current gear (0-indexed).")
        .def_prop_rw(
            "diff_type", [](const D& d) { return d.diff_type; },
            [](D& d, veh::DiffType diff_type) { d.diff_type = diff_type; }, "Differential type.",
            nb::for_setter(nb::arg("diff_type")))
        .def_rw("clutch", &D::clutch, "Clutch engagement factor (0 = fully open, 1 = fully engaged).")
        .def_rw("engine_rpm", &D::engine_rpm, "Current engine RPM.")
        .def_rw("engine_inertia", &D::engine_inertia, "Engine inertia (kg\u00b7m\u00b2).");
}

}  // namespace

// EngineCurve and the DiffType enum are registered before PyDrivetrain, whose engine_curve and
// diff_type properties take and return those types.
void bind_drivetrain_classes(nb::module_& sub) {
    bind_engine_curve(sub);
    bind_enum<veh::DiffType>(sub, "DiffType", "Differential type.",
                             {{"Open", veh::DiffType::Open},
                              {"Lsd", veh::DiffType::Lsd},
                              {"Locked", veh::DiffType::Locked}});
    bind_drivetrain(sub);
}

}  // namespace quorvindel::py
