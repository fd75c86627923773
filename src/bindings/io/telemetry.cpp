// SimulationTime, PhysicsStats and TelemetrySession.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/io/telemetry.hpp"

namespace quorvindel::py {

namespace io = quorvindel::io;

// SimulationTime bundles the step number and dt, so the PhysicsStats constructor takes them as one
// argument.
void register_telemetry(nb::module_& m) {
    using ST = io::SimulationTime;
    // Aggregate initialisation, step first, then dt.
    add_class<ST>(m, "SimulationTime",
                  "SimulationTime(step, dt)\n\nGrouped simulation time parameters for a physics step.")
        .def(
            "__init__", [](ST* self, U64 step, double dt) { new (self) ST{step, dt}; }, nb::arg("step"), nb::arg("dt"));

    using PS = io::PhysicsStats;
    add_class<PS>(m, "PhysicsStats",
                  "PhysicsStats(time, body_count, sleeping_count, contact_count, island_count, solve_iterations, "
                  "broad_phase_pairs, kinetic_energy, elapsed_ms)\n\nA snapshot of per-step physics metrics.")
        .def(
            "__init__",
            [](PS* self, const ST& time, U64 bodies, U64 sleeping, U64 contacts, U64 islands, U64 iterations, U64 pairs,
               double ke, double elapsed) {
                // The time object is unpacked into its two fields and not kept. The counts and
                // metrics follow in parameter order, so the `PhysicsStats` field order must match
                // this list.
                new (self) PS{time.step, time.dt, bodies, sleeping, contacts, islands, iterations, pairs, ke, elapsed};
            },
            nb::arg("time"), nb::arg("body_count"), nb::arg("sleeping_count"), nb::arg("contact_count"),
            nb::arg("island_count"), nb::arg("solve_iterations"), nb::arg("broad_phase_pairs"),
            nb::arg("kinetic_energy"), nb::arg("elapsed_ms"));

    using TS = io::TelemetrySession;
    // The session is built with a capacity and answers queries over the records it holds. Methods
    // that may have nothing to report return None when no record exists. `is_empty` is derived
    // from `len`. `time_series_to_numpy` shapes its result as `(len(),)`, so `time_series` must
    // give one value per record: five records give a length-5 array.
    add_class<TS>(m, "TelemetrySession",
                  "TelemetrySession(capacity)\n\nRecords per-step physics statistics with rolling averages.")
        .def(
            "__init__", [](TS* self, U64 capacity) { new (self) TS(capacity); }, nb::arg("capacity"))
        .def("push", &TS::push, nb::arg("stats"), "Record one step.")
        .def("len", &TS::len, "Number of records held.")
        .def(
            "is_empty", [](const TS& t) { return t.len() == 0; }, "True when no record is held.")
        .def("clear", &TS::clear, "Remove all records.")
        .def("latest_json", &TS::latest_json, "The newest record as JSON, or None.")
        .def("average_json", &TS::average_json, "Averages over the window as JSON, or None.")
        .def("avg_elapsed_ms", &TS::avg_elapsed_ms, "Mean step time in ms, or None.")
        .def("peak_elapsed_ms", &TS::peak_elapsed_ms, "Largest step time in ms, or None.")
        .def("peak_kinetic_energy", &TS::peak_kinetic_energy, "Largest kinetic energy (J), or None.")
        .def("energy_trend", &TS::energy_trend, "Energy trend (positive = increasing, negative = decreasing).")
        .def("to_csv", &TS::to_csv, "All records held as CSV.")
        .def(
            "time_series_to_numpy",
            [](const TS& t, const std::string& field) { return numpy_f64(t.time_series(field), {t.len()}); },
            nb::arg("field"), "The named field of every record held, oldest first, as a float64 array.");
}

}  // namespace quorvindel::py
