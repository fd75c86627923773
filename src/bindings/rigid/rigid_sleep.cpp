/*
 * Binds the sleep and batch types to Python: the wake-reason enum, wake events, the sleep manager
 * with its thresholds, the body filter, island statistics and batch force records, plus the
 * compute_island_stats function. register_rigid_sleep binds them in that order and adds the
 * function last. Wake events and island statistics are fixed after construction, since all their
 * fields are read-only. The manager, filter and batch force keep writable settings, and their
 * optional fields accept None to clear them.
 */
#include <optional>
#include <string>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/rigid/rigid_parts.hpp"
#include "core/rigid/batch.hpp"
#include "core/rigid/sleep.hpp"

namespace quorvindel::py {

namespace r = quorvindel::rigid;

namespace {

void bind_wake(nb::module_& m) {
    bind_enum<r::WakeReason>(m, "WakeReason", "Reason for waking a sleeping body.",
                             {{"ExternalForce", r::WakeReason::ExternalForce},
                              {"NearbyActivity", r::WakeReason::NearbyActivity},
                              {"ConstraintViolation", r::WakeReason::ConstraintViolation},
                              {"UserRequest", r::WakeReason::UserRequest}});

    auto ev =
        add_class<r::WakeEvent>(m, "PyWakeEvent", "An event fired when a body transitions from sleeping to awake.");
    ev.def(
        "__init__",
        [](r::WakeEvent* self, U32 handle, double time, r::WakeReason reason) {
            // Aggregate order is handle, time, reason, matching the arguments.
            new (self) r::WakeEvent{handle.get(), time, reason};
        },
        nb::arg("handle"), nb::arg("time"), nb::arg("reason"));
    ev.def_prop_ro("handle", [](const r::WakeEvent& e) { return e.handle; }, "Handle of the body that woke up.");
    ev.def_prop_ro(
        "time", [](const r::WakeEvent& e) { return e.time; }, "Simulation time at which the event occurred.");
    ev.def_prop_ro("reason", [](const r::WakeEvent& e) { return e.reason; }, "Reason for waking.");
    ev.def("__repr__", &r::WakeEvent::repr);

    auto mgr = add_class<r::SleepManager>(m, "PySleepManager", "Sleep settings and a queue of wake events.");
    mgr.def(
        "__init__",
        [](r::SleepManager* self, double lin, double ang, double before) {
            // Default construction comes first, then the three thresholds are overwritten; enabled
            // and the event queue keep their core defaults. Called with no arguments, the manager
            // gets 0.01, 0.01 and 0.5 s.
            new (self) r::SleepManager();
            self->linear_threshold = lin;
            self->angular_threshold = ang;
            self->time_before_sleep = before;
        },
        nb::arg("linear_threshold") = 0.01, nb::arg("angular_threshold") = 0.01, nb::arg("time_before_sleep") = 0.5);
    mgr.def_rw("linear_threshold", &r::SleepManager::linear_threshold,
               "Linear velocity threshold below which a body is considered at rest.");
    mgr.def_rw("angular_threshold", &r::SleepManager::angular_threshold, "Angular velocity threshold.");
    mgr.def_rw("time_before_sleep", &r::SleepManager::time_before_sleep,
               "Time in seconds a body must be below thresholds before sleeping.");
    mgr.def_rw("enabled", &r::SleepManager::enabled, "Whether sleep is globally enabled.");
    mgr.def("drain_events", &r::SleepManager::drain_events, "Return and clear all pending wake events.");
    mgr.def("pending_event_count", &r::SleepManager::pending_event_count, "Number of queued wake events.");
    mgr.def("__repr__", &r::SleepManager::repr);
}

void bind_filter(nb::module_& m) {
    auto cls =
        add_class<r::BodyFilter>(m, "PyBodyFilter", "A predicate filter for selecting rigid bodies by attribute.");
    // Starts from the core defaults for every field; each bound field can be changed afterwards.
    cls.def(nb::init<>());
    cls.def_rw("min_mass", &r::BodyFilter::min_mass, "Only include bodies with mass greater than this value.");
    cls.def_rw("max_mass", &r::BodyFilter::max_mass, "Only include bodies with mass less than this value.");
    cls.def_rw("include_static", &r::BodyFilter::include_static, "Include static bodies.");
    cls.def_rw("include_kinematic", &r::BodyFilter::include_kinematic, "Include kinematic bodies.");
    cls.def_rw("include_sleeping", &r::BodyFilter::include_sleeping, "Include sleeping bodies.");
    // Assigning None clears the tag filter.
    cls.def_prop_rw(
        "tag_contains", [](const r::BodyFilter& f) { return f.tag_contains; },
        [](r::BodyFilter& f, std::optional<std::string> t) { f.tag_contains = std::move(t); },
        "Optional tag substring filter.");
    cls.def_static("dynamic_only", &r::BodyFilter::dynamic_only,
                   "Create a filter that only includes dynamic (non-static, non-kinematic) bodies.");
    cls.def("__repr__", &r::BodyFilter::repr);
}

void bind_island_stats(nb::module_& m) {
    auto cls = add_class<r::IslandStats>(m, "PyIslandStats", "Statistics for a single sleeping island.");
    cls.def(
        "__init__",
        [](r::IslandStats* self, U32 id, U64 bodies, U64 joints) {
            // Only the id and the two counts can be set here. all_sleeping, total_kinetic_energy
            // and max_linear_speed keep their defaults and, being read-only, cannot be changed
            // from Python afterwards.
            r::IslandStats s;
            s.island_id = id.get();
            s.body_count = bodies.get();
            s.joint_count = joints.get();
            new (self) r::IslandStats(s);
        },
        nb::arg("island_id"), nb::arg("body_count"), nb::arg("joint_count"));
    cls.def_prop_ro("island_id", [](const r::IslandStats& s) { return s.island_id; }, "Island index.");
    cls.def_prop_ro(
        "body_count", [](const r::IslandStats& s) { return s.body_count; }, "Number of bodies in the island.");
    cls.def_prop_ro(
        "joint_count", [](const r::IslandStats& s) { return s.joint_count; }, "Number of joints in the island.");
    cls.def_prop_ro(
        "all_sleeping", [](const r::IslandStats& s) { return s.all_sleeping; },
        "Whether the entire island is sleeping.");
    cls.def_prop_ro(
        "total_kinetic_energy", [](const r::IslandStats& s) { return s.total_kinetic_energy; },
        "Total kinetic energy of all bodies in the island.");
    cls.def_prop_ro(
        "max_linear_speed", [](const r::IslandStats& s) { return s.max_linear_speed; },
        "Maximum linear speed in the island.");
    cls.def("__repr__", &r::IslandStats::repr);
}

void bind_batch_force(nb::module_& m) {
    auto cls = add_class<r::BatchForce>(m, "PyBatchForce", "A batch force application record.");
    cls.def(
        "__init__",
        [](r::BatchForce* self, U32 handle, Vec3 force, std::optional<Vec3> point, bool is_impulse) {
            // When point is None the field is left as default-constructed; otherwise it takes the
            // three converted numbers.
            r::BatchForce f;
            f.handle = handle.get();
            f.force = force.get();
            if (point) f.point = point->get();
            f.is_impulse = is_impulse;
            new (self) r::BatchForce(f);
        },
        nb::arg("handle"), nb::arg("force"), nb::arg("point") = nb::none(), nb::arg("is_impulse") = false);
    // u32_property refuses a negative value or one above 4294967295 with OverflowError, for
    // example 4294967296.
    u32_property(cls, "handle", &r::BatchForce::handle, "Target body handle.");
    vec3_property(cls, "force", &r::BatchForce::force, "Force vector `[fx, fy, fz]`.");
    cls.def_prop_rw(
        "point", [](const r::BatchForce& f) { return f.point; },
        [](r::BatchForce& f, std::optional<Vec3> p) {
            // Passing None empties point rather than leaving the old value.
            if (p)
                f.point = p->get();
            else
                f.point.reset();
        },
        "Optional application point (world space). `None` = centre of mass.");
    cls.def_rw("is_impulse", &r::BatchForce::is_impulse,
               "Whether this is an impulse (instantaneous Δv) rather than a force.");
    cls.def("__repr__", &r::BatchForce::repr);
}

}  // namespace

void register_rigid_sleep(nb::module_& m) {
    bind_wake(m);
    bind_filter(m);
    bind_island_stats(m);
    bind_batch_force(m);
    add_function(
        m, "compute_island_stats",
        [](U32 island_id, std::vector<U32> handles) {
            // island_id is converted first, so its range error comes before any error from the
            // handles.
            const std::uint32_t id = island_id.get();
            // The handles are converted only to check their range; only their count reaches
            // compute_island_stats. For example, [3, 7, 7] gives a count of 3, with the duplicate
            // counted.
            for (const U32& h : handles) (void)h.get();  // each handle must fit 32 unsigned bits
            return r::compute_island_stats(id, handles.size());
        },
        nb::arg("island_id"), nb::arg("handles"), "Compute statistics for an island of bodies.");
}

}  // namespace quorvindel::py
