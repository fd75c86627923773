// TcsState, AbsState, EscState and PyStabilityControl.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "core/vehicle/stability.hpp"

namespace quorvindel::py {

namespace {
namespace veh = quorvindel::vehicle;
}  // namespace

// The three controller states are registered before PyStabilityControl, whose tcs, abs and esc
// properties take and return them.
void bind_stability_classes(nb::module_& sub) {
    auto tcs = add_class<veh::TcsState>(sub, "TcsState", "Traction control system (TCS) state.");
    tcs.def(nb::init<>())
        .def(
            "update", [](veh::TcsState& s, const std::vector<double>& slips) { return s.update(slips); },
            nb::arg("slip_ratios"), "Update TCS given current drive slip ratios.")
        .def_rw("active", &veh::TcsState::active, "Whether TCS is active this frame.")
        .def_rw("slip_threshold", &veh::TcsState::slip_threshold, "Slip ratio threshold for TCS intervention.")
        .def_rw("throttle_reduction", &veh::TcsState::throttle_reduction, "Throttle reduction factor applied by TCS.");

    auto abs = add_class<veh::AbsState>(sub, "AbsState", "ABS (anti-lock braking system) state.");
    // AbsState follows the TcsState pattern: default construction, then an update that takes the
    // brake slip ratios as a const vector. Its phase setter stores the get() value of the U8 it
    // receives.
    abs.def(nb::init<>())
        .def(
            "update", [](veh::AbsState& s, const std::vector<double>& slips) { return s.update(slips); },
            nb::arg("slip_ratios"), "Update ABS given current brake slip ratios.")
        .def_rw("active", &veh::AbsState::active, "Whether ABS is active this frame.")
        .def_rw("slip_threshold", &veh::AbsState::slip_threshold, "Brake slip threshold for ABS intervention.")
        .def_rw("brake_modulation", &veh::AbsState::brake_modulation, "Brake pressure modulation factor.")
        .def_prop_rw(
            "phase", [](const veh::AbsState& s) { return s.phase; },
            [](veh::AbsState& s, U8 phase) { s.phase = phase.get(); },
            "Current phase: pressure build (0), hold (1), release (2).");

    auto esc = add_class<veh::EscState>(sub, "EscState", "Electronic stability control (ESC) state.");
    // EscState.update is bound directly to the member function with desired_yaw before actual_yaw.
    // yaw_error is writable from Python as well as being the value the state reports.
    esc.def(nb::init<>())
        .def("update", &veh::EscState::update, nb::arg("desired_yaw"), nb::arg("actual_yaw"),
             "Update ESC given desired and actual yaw rates.")
        .def_rw("active", &veh::EscState::active, "Whether ESC is active this frame.")
        .def_rw("yaw_error_threshold", &veh::EscState::yaw_error_threshold, "Yaw rate error threshold (rad/s).")
        .def_rw("brake_torque", &veh::EscState::brake_torque, "Brake intervention torque (N\u00b7m per wheel).")
        .def_rw("yaw_error", &veh::EscState::yaw_error, "Last computed yaw rate error.");

    using SC = veh::StabilityControl;
    auto sc = add_class<SC>(sub, "PyStabilityControl", "Vehicle stability control system combining TCS, ABS, and ESC.");
    // Each of tcs, abs and esc is read through a getter that returns a copy. So
    // sc.tcs.slip_threshold = 0.3 changes a temporary and the controller keeps its old threshold.
    // Read the state, change it and assign it back, so that the setter copies it into place.
    sc.def(nb::init<>())
        .def(
            "update",
            [](SC& s, const std::vector<double>& slips, double desired_yaw, double actual_yaw) {
                // The slip list and both yaw rates go to the combined core update in one call, and
                // its result is returned to Python unchanged.
                return s.update(slips, desired_yaw, actual_yaw);
            },
            nb::arg("slip_ratios"), nb::arg("desired_yaw"), nb::arg("actual_yaw"),
            "Compute throttle scale, brake modulation, and yaw correction.")
        .def_prop_rw(
            "tcs", [](const SC& s) { return s.tcs; }, [](SC& s, const veh::TcsState& v) { s.tcs = v; },
            "Traction control.")
        .def_prop_rw(
            "abs", [](const SC& s) { return s.abs; }, [](SC& s, const veh::AbsState& v) { s.abs = v; },
            "Anti-lock braking.")
        .def_prop_rw(
            "esc", [](const SC& s) { return s.esc; }, [](SC& s, const veh::EscState& v) { s.esc = v; },
            "Electronic stability control.")
        .def_rw("enabled", &SC::enabled, "Whether the whole system is enabled.");
}

}  // namespace quorvindel::py
