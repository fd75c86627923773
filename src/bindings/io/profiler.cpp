// ProfilerSession: per-frame scope timing reports.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/io/profiler.hpp"

namespace quorvindel::py {

namespace io = quorvindel::io;

// `begin_frame` clears the previous data. Each `end_frame_*` method calls `end_frame` itself and
// formats only that report, so to get one frame's report in one format, call exactly one of them
// per `begin_frame`. `node_count` reads the frame still in progress.
void register_profiler(nb::module_& m) {
    using P = io::ProfilerSession;
    add_class<P>(m, "ProfilerSession", "ProfilerSession()\n\nPer-frame scope profiler.")
        .def(nb::init<>(),
             "A profiler with no frame begun. No operation records scopes: a frame report holds the frame's\n"
             "duration (monotonic clock) and a root \"frame\" without children.")
        .def("begin_frame", &P::begin_frame, "Begin a new frame, clearing all previous data.")
        .def(
            "end_frame_json", [](P& p) { return p.end_frame().to_json(); }, "End the frame; its report as JSON.")
        .def(
            "end_frame_csv", [](P& p) { return p.end_frame().to_csv(); }, "End the frame; its report as CSV.")
        .def(
            "end_frame_folded_stacks", [](P& p) { return p.end_frame().to_folded_stacks(); },
            "End the frame; its report as folded stacks.")
        .def("node_count", &P::node_count, "Number of arena nodes recorded in the current (in-progress) frame.");
}

}  // namespace quorvindel::py
