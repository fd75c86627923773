// TelemetrySample, LapStats and PyTelemetry.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_assembly.hpp"
#include "common/error.hpp"
#include "core/vehicle/vehicle_telemetry.hpp"

namespace quorvindel::py {

namespace {

namespace veh = quorvindel::vehicle;
using Sample = veh::TelemetrySample;

// Passing the std::array member as a template argument gives tire_temps and slip_angles each their
// own getter and setter without lambda captures, with one instantiation per field.
template <std::array<double, 4> Sample::* Field>
void four_wheel_property(nb::class_<Sample>& cls, const char* name, const char* doc) {
    cls.def_prop_rw(
        name, [](const Sample& s) { return std::vector<double>((s.*Field).begin(), (s.*Field).end()); },
        [](Sample& s, const std::vector<double>& values) {
            // The length is checked before the copy. So [80, 82, 79, 81] fills FL, FR, RL, RR in
            // order, while a three- or five-element list raises wrong_array_length(4, n) and
            // leaves the stored four values untouched.
            if (values.size() != 4) throw Error::wrong_array_length(4, values.size());
            std::copy(values.begin(), values.end(), (s.*Field).begin());
        },
        doc, nb::for_setter(nb::arg("values")));
}

void bind_sample(nb::module_& sub) {
    auto cls = add_class<Sample>(sub, "TelemetrySample", "A single telemetry sample.");
    // Only time is supplied from Python; the remaining fields are set afterwards through the
    // properties below. gear goes through a setter that stores the get() value of a U32.
    cls.def(
           "__init__", [](Sample* self, double time) { new (self) Sample{time}; }, nb::arg("time"))
        .def_rw("time", &Sample::time, "Simulation time (s).")
        .def_rw("speed", &Sample::speed, "Vehicle speed (m/s).")
        .def_rw("g_lon", &Sample::g_lon, "Longitudinal G-force.")
        .def_rw("g_lat", &Sample::g_lat, "Lateral G-force.")
        .def_prop_rw(
            "gear", [](const Sample& s) { return s.gear; }, [](Sample& s, U32 gear) { s.gear = gear.get(); },
            "Current gear.", nb::for_setter(nb::arg("gear")))
        .def_rw("rpm", &Sample::rpm, "Engine RPM.")
        .def_rw("throttle", &Sample::throttle, "Throttle (0-1).")
        .def_rw("brake", &Sample::brake, "Brake (0-1).")
        .def_rw("steer", &Sample::steer, "Steering angle (rad).");
    // The array fields use four_wheel_property rather than def_rw, so Python reads and writes them
    // as lists of four floats.
    four_wheel_property<&Sample::tire_temps>(cls, "tire_temps",
                                             "Tire temperatures `[FL, FR, RL, RR]` in \u00b0C (surface layer).");
    four_wheel_property<&Sample::slip_angles>(cls, "slip_angles", "Slip angles `[FL, FR, RL, RR]` in radians.");
}

void bind_lap_stats(nb::module_& sub) {
    using L = veh::LapStats;
    auto cls = add_class<L>(sub, "LapStats", "Lap statistics derived from telemetry.");
    // No __init__ is bound for LapStats. sample_count is a property so that its setter can unwrap
    // a U64, while the other statistics are direct double fields.
    no_constructor(cls);
    cls.def_rw("lap_time", &L::lap_time, "Lap time (s).")
        .def_rw("max_speed", &L::max_speed, "Maximum speed (m/s).")
        .def_rw("avg_speed", &L::avg_speed, "Average speed (m/s).")
        .def_rw("max_g_lat", &L::max_g_lat, "Maximum lateral G.")
        .def_rw("max_g_lon_brake", &L::max_g_lon_brake, "Maximum longitudinal G (braking).")
        .def_rw("max_g_lon_accel", &L::max_g_lon_accel, "Maximum longitudinal G (acceleration).")
        .def_prop_rw(
            "sample_count", [](const L& l) { return l.sample_count; }, [](L& l, U64 n) { l.sample_count = n.get(); },
            "Number of samples.", nb::for_setter(nb::arg("sample_count")));
}

void bind_telemetry(nb::module_& sub) {
    using T = veh::Telemetry;
    auto cls = add_class<T>(sub, "PyTelemetry", "Vehicle telemetry recorder.");
    // max_samples is unwrapped with get() before construction. The max_samples property calls the
    // max_samples() and set_max_samples() accessors rather than writing a field, so any work the
    // setter does runs on every assignment from Python.
    cls.def(
           "__init__", [](T* self, U64 max_samples) { new (self) T(max_samples.get()); }, nb::arg("max_samples"))
        .def("record", &T::record, nb::arg("sample"), "Record a sample.")
        .def(
            "sample", [](const T& t, U64 i) { return t.sample(i.get()); }, nb::arg("i"),
            "Get the recorded sample at index `i`, or `None` if out of range.")
        .def("samples", &T::samples, "Get all recorded samples as a list.")
        .def("sample_count", &T::sample_count, "Number of recorded samples.")
        .def("clear", &T::clear, "Clear all samples.")
        .def("lap_stats", &T::lap_stats, "Compute lap statistics from all recorded samples.")
        .def_prop_rw(
            "max_samples", [](const T& t) { return t.max_samples(); }, [](T& t, U64 n) { t.set_max_samples(n.get()); },
            "Maximum number of samples to retain.", nb::for_setter(nb::arg("max_samples")))
        .def_rw("recording", &T::recording, "Whether recording is active.");
}

}  // namespace

// TelemetrySample is registered before PyTelemetry, whose record method takes a sample and whose
// sample and samples methods hand samples back.
void bind_vehicle_telemetry(nb::module_& sub) {
    bind_sample(sub);
    bind_lap_stats(sub);
    bind_telemetry(sub);
}

}  // namespace quorvindel::py
