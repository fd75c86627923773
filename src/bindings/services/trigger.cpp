// TriggerWorld: trigger volumes with enter, stay and exit events.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/services/trigger.hpp"

namespace quorvindel::py {

namespace sv = quorvindel::services;

namespace {

// `bodies` of update_json: a sequence of (index, [x, y, z], radius, sleeping) tuples.
std::vector<sv::TriggerBody> trigger_bodies(nb::handle bodies) {
    // Converts each element of the Python sequence with the lambda below into one TriggerBody.
    return read_records<sv::TriggerBody>(bodies, nullptr, [](nb::handle body) {
        // Each element must be a tuple of exactly four items: index, position, radius and sleeping
        // flag.
        nb::tuple t = expect_tuple(body, 4);
        // Only a real bool is accepted for the sleeping flag, so 1 or 0 raises TypeError naming
        // the given type.
        if (!PyBool_Check(t[3].ptr()))
            throw nb::type_error(
                ("argument 'bodies': '" + py_type_name(t[3]) + "' object is not an instance of 'bool'").c_str());
        // Fields follow the tuple order; the flag is true only when the item is the Py_True
        // singleton.
        return sv::TriggerBody{to_u64(t[0]), to_vec<3>(t[1]), to_f64(t[2]), t[3].ptr() == Py_True};
    });
}

}  // namespace

// Registers TriggerWorld, which tracks which bodies are inside which trigger volumes and reports
// changes per tick.
void register_trigger(nb::module_& m) {
    using W = sv::TriggerWorld;
    add_class<W>(m, "TriggerWorld", "A world of trigger/sensor volumes.")
        .def(nb::init<>())
        .def("set_emit_stay", &W::set_emit_stay, nb::arg("emit"),
             "Enable or disable Stay event emission (default: false).")
        .def(
            "add_sphere",
            [](W& w, Vec3 center, double radius, std::vector<std::string> tags) {
                // Tags are moved into the new volume; the returned ID is what remove, enable and
                // disable take.
                return w.add_sphere(center, radius, std::move(tags));
            },
            nb::arg("center"), nb::arg("radius"), nb::arg("tags"),
            "Add a sphere trigger volume. Returns the trigger ID.")
        .def(
            "add_aabb",
            [](W& w, Vec3 min, Vec3 max, std::vector<std::string> tags) {
                return w.add_aabb(min, max, std::move(tags));
            },
            nb::arg("min"), nb::arg("max"), nb::arg("tags"), "Add an AABB trigger volume. Returns the trigger ID.")
        .def(
            "remove_volume", [](W& w, U32 id) { return w.remove_volume(id); }, nb::arg("id"),
            "Remove a trigger volume by ID. Returns true if it existed.")
        .def(
            "enable_volume", [](W& w, U32 id) { w.enable_volume(id); }, nb::arg("id"), "Enable a trigger volume.")
        .def(
            "disable_volume", [](W& w, U32 id) { w.disable_volume(id); }, nb::arg("id"),
            "Disable a trigger volume (it will not generate events).")
        .def("volume_count", &W::volume_count, "Number of registered trigger volumes.")
        .def("active_occupancies", &W::active_occupancies,
             "Total number of active body occupancies across all triggers.")
        .def(
            "bodies_in", [](const W& w, U32 id) { return w.bodies_in(id); }, nb::arg("trigger_id"),
            "Get all bodies currently inside a trigger volume.")
        .def(
            "triggers_containing", [](const W& w, U64 body) { return w.triggers_containing(body); },
            nb::arg("body_index"), "Get all trigger IDs that contain a given body.")
        .def(
            "update_json",
            [](W& w, U64 tick, Typed<nb::typed<nb::sequence, Tuple<U64, Floats, double, bool>>> bodies) {
                // The tick is unwrapped before the body list is read.
                const std::uint64_t step = tick;
                // The whole body list is converted before update runs, so one malformed tuple
                // raises without changing the trigger state.
                const auto list = trigger_bodies(bodies);
                // The events returned by this tick's update are serialised straight to a JSON
                // string.
                return W::events_json(w.update(step, list));
            },
            nb::arg("tick"), nb::arg("bodies"),
            "Update trigger state for a new tick and return events as a JSON array.\n\n"
            "`bodies` is a list of `(body_index, [x, y, z], radius, is_sleeping)` tuples.");
}

}  // namespace quorvindel::py
