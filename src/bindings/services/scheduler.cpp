// Scheduler: substeps per simulation island by priority, with auto-sleep.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/services/scheduler.hpp"

namespace quorvindel::py {

namespace sv = quorvindel::services;

namespace {
// Maps a priority name to IslandPriority; an unknown name raises ValueError listing the five
// accepted names, so callers parse before changing any scheduler state.
sv::IslandPriority priority_from(const std::string& name) {
    if (auto p = sv::parse_priority(name)) return *p;
    throw nb::value_error(("Unknown priority '" + name + "'. Use: Critical, High, Normal, Low, Sleeping").c_str());
}
}  // namespace

void register_scheduler(nb::module_& m) {
    using S = sv::Scheduler;
    // The first docstring line states the constructor signature, since __init__ is a lambda.
    add_class<S>(m, "Scheduler",
                 "Scheduler(substeps, max_substeps)\n\nPriority-based scheduler for physics simulation islands.")
        .def(
            "__init__", [](S* self, U32 substeps, U32 max_substeps) { new (self) S(substeps, max_substeps); },
            nb::arg("substeps"), nb::arg("max_substeps"))
        .def(
            "add_island",
            [](S& s, const std::string& priority, U64 body_count) {
                // The count is unwrapped, then the name is parsed; a bad name raises before
                // add_island runs, so no island is created.
                const std::uint64_t count = body_count;
                return s.add_island(priority_from(priority), count);
            },
            nb::arg("priority"), nb::arg("body_count"),
            "Create a new simulation island.\n\n"
            "`priority` should be one of \"Critical\", \"High\", \"Normal\", \"Low\", \"Sleeping\".\n"
            "`body_count` \u2014 number of bodies in the island.\n"
            "Returns the island ID.")
        .def(
            "remove_island", [](S& s, U32 id) { s.remove_island(id); }, nb::arg("id"), "Remove an island.")
        .def(
            "set_priority",
            [](S& s, U32 id, const std::string& priority) {
                // Same order as add_island: an unknown priority raises before set_priority, so the
                // island keeps its old priority.
                const std::uint32_t i = id;
                s.set_priority(i, priority_from(priority));
            },
            nb::arg("id"), nb::arg("priority"), "Set priority for an existing island.")
        .def(
            "update_velocity", [](S& s, U32 id, double v) { s.update_velocity(id, v); }, nb::arg("id"),
            nb::arg("velocity"), "Update the velocity metric for an island (used for auto-sleep decisions).")
        .def(
            "update_body_count", [](S& s, U32 id, U64 count) { s.update_body_count(id, count); }, nb::arg("id"),
            nb::arg("count"), "Update the body count for an island.")
        .def("island_count", &S::island_count, "Number of registered islands.")
        .def("active_count", &S::active_count, "Number of active (non-sleeping) islands.")
        .def(
            "schedule_json", [](const S& s, double dt) { return s.schedule(dt).to_json(); }, nb::arg("dt"),
            "Compute the frame schedule as JSON.")
        .def("auto_sleep_step", &S::auto_sleep_step,
             "Auto-sleep low-velocity islands. Returns list of put-to-sleep island IDs.");
}

}  // namespace quorvindel::py
