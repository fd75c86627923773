// SimRecorder, ReplayRecord and SimReplayer.
#include <optional>
#include <stdexcept>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/replay/recorder.hpp"

namespace quorvindel::py {

namespace {

using replay::ReplayRecord;
using replay::SimRecorder;
using replay::SimReplayer;

// The Python face of the recorder: holds the core recorder until
// finish_to_json takes it out. Later recording calls are refused rather than
// ignored, so that no command is lost without notice.
struct PySimRecorder {
    // Empty means finished: the recording methods then raise, while recorded_steps reports 0
    // instead.
    std::optional<SimRecorder> recorder;

    // std::invalid_argument surfaces in Python as ValueError, so every method routed through
    // open() fails the same way once the recorder is finished.
    SimRecorder& open() {
        if (!recorder) throw std::invalid_argument("recorder already finished");
        return *recorder;
    }
};

// The binding of one record_* method: arguments are checked before the
// recorder's state.
auto recording(void (SimRecorder::*record)(std::uint64_t, const std::array<double, 3>&)) {
    // Capturing the member pointer lets one factory serve record_force, record_impulse and
    // record_torque, which share a signature.
    return [record](PySimRecorder& r, U64 body, Vec3 vector) {
        const std::uint64_t b = body.get();
        const std::array<double, 3>& v = vector.get();
        (r.open().*record)(b, v);
    };
}

}  // namespace

void register_replay(nb::module_& m) {
    // start_tick goes through U64, so a negative or oversized tick is refused before any recorder
    // exists; the recorder is built in place in nanobind's storage.
    add_class<PySimRecorder>(m, "SimRecorder", "Records simulation commands for deterministic replay.")
        .def(
            "__init__", [](PySimRecorder* self, U64 start_tick) { new (self) PySimRecorder{SimRecorder(start_tick)}; },
            nb::arg("start_tick"))
        .def(
            "begin_step", [](PySimRecorder& r, double dt) { r.open().begin_step(dt); }, nb::arg("dt"),
            "Begin recording a new time step with the given dt.\n\n"
            "A step still open is closed first, with its commands.")
        .def("record_force", recording(&SimRecorder::record_force), nb::arg("body"), nb::arg("force"),
             "Record a force applied to a body.\n\nRaises ValueError when no step is open.")
        .def("record_impulse", recording(&SimRecorder::record_impulse), nb::arg("body"), nb::arg("impulse"),
             "Record an impulse applied to a body.\n\nRaises ValueError when no step is open.")
        .def("record_torque", recording(&SimRecorder::record_torque), nb::arg("body"), nb::arg("torque"),
             "Record a torque applied to a body.\n\nRaises ValueError when no step is open.")
        .def(
            "end_step", [](PySimRecorder& r) { r.open().end_step(); }, "Finish the current step.")
        .def(
            "recorded_steps",
            [](const PySimRecorder& r) -> std::uint64_t { return r.recorder ? r.recorder->recorded_steps() : 0; },
            "Number of steps recorded so far.")
        .def(
            "finish_to_json",
            [](PySimRecorder& r) {
                // The recorder is moved out and the optional emptied before finish runs. If finish
                // or to_json throws, the Python object is already marked finished rather than left
                // holding a moved-from recorder.
                SimRecorder rec = std::move(r.open());
                r.recorder.reset();
                // finish consumes rec, and its record is serialized at once; Python receives only
                // the JSON string, which ReplayRecord.from_json can turn back into a record.
                return std::move(rec).finish().to_json();
            },
            "Finish recording and return the record as a JSON string.\n\n"
            "After calling this, the recorder is exhausted and cannot be used further.");

    // With no constructor bound, from_json is the only way shown here to obtain a ReplayRecord in
    // Python.
    auto record = add_class<ReplayRecord>(m, "ReplayRecord", "A completed simulation recording.");
    no_constructor(record);
    record
        .def_static(
            "from_json", [](std::string_view json) { return ReplayRecord::from_json(json); }, nb::arg("json"),
            "Create a record from a JSON string.")
        .def("to_json", &ReplayRecord::to_json, "Export the record as a JSON string.")
        .def(
            "step_count", [](const ReplayRecord& r) { return static_cast<std::uint64_t>(r.steps.size()); },
            "Number of steps in this record.")
        .def("total_commands", &ReplayRecord::total_commands, "Total number of commands recorded.")
        .def("total_sim_time", &ReplayRecord::total_sim_time, "Total simulated time.")
        .def("summary", &ReplayRecord::summary, "Summary string for the record.");

    add_class<SimReplayer>(m, "SimReplayer", "Replays a simulation record step by step.")
        .def(
            "__init__", [](SimReplayer* self, const ReplayRecord& record) { new (self) SimReplayer(record); },
            nb::arg("record"))
        .def("advance_json", &SimReplayer::advance_json,
             "Advance to the next step and return the step data as JSON, or None if done.")
        .def("is_done", &SimReplayer::is_done, "Whether playback is complete.")
        .def("total_steps", &SimReplayer::total_steps, "Total steps in the record.")
        .def("steps_remaining", &SimReplayer::steps_remaining, "Steps remaining.")
        .def("reset", &SimReplayer::reset, "Reset to the beginning.");
}

}  // namespace quorvindel::py
