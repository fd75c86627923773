// Islands and their sleep state.
#include "bindings/common/bindings.hpp"
#include "bindings/constraints/constraints_bind.hpp"
#include "core/constraints/island.hpp"

namespace quorvindel::py::constraints_bind {

namespace cs = quorvindel::constraints;

namespace {
// Builds a fresh vector before anything is assigned. An entry that is negative or above 2^32-1
// raises OverflowError at its get(), and the island's list keeps its old contents. For example,
// setting bodies to [1, -2] fails on the second entry, and bodies stays unchanged.
std::vector<std::uint32_t> to_ids(const std::vector<U32>& v) {
    std::vector<std::uint32_t> out;
    out.reserve(v.size());
    for (const U32& x : v) out.push_back(x.get());
    return out;
}
}  // namespace

// Each variant is one shared object. A parameter of this enum type refuses a bare int such as 0
// with TypeError.
void island_sleep_state(nb::module_& m) {
    using S = cs::IslandSleepState;
    bind_enum<S>(m, "IslandSleepState", "Sleeping state of an island.",
                 {{"Awake", S::Awake}, {"Sleeping", S::Sleeping}, {"Drowsy", S::Drowsy}});
}

void island(nb::module_& m) {
    using I = cs::Island;
    auto cls = add_class<I>(m, "PyIsland", "An island groups bodies and constraints that can interact.");
    // The U32 id is read when the constructor is called. A negative id raises OverflowError before
    // anything is built into self.
    cls.def("__init__", [](I* self, U32 id) { new (self) I(id); }, nb::arg("id"));
    cls.def(
        "add_body", [](I& s, U32 body) { s.add_body(body); }, nb::arg("body"),
        "Add a body id unless it is already present.");
    cls.def(
        "add_constraint", [](I& s, U32 constraint) { s.add_constraint(constraint); }, nb::arg("constraint"),
        "Add a constraint id unless it is already present.");
    cls.def("update_sleep", &I::update_sleep, nb::arg("max_speed"),
            "Advance the sleep state by one frame with the island's largest body speed.");
    // Taking other as the same object as self would alias the island being mutated. refuse_self
    // raises before merge runs.
    cls.def(
        "merge",
        [](I& s, const I& other) {
            refuse_self(&s, &other);
            s.merge(other);
        },
        nb::arg("other"), "Absorb the bodies and constraints of another island.");
    cls.def("is_active", &I::is_active, "Whether the island is not sleeping.");
    cls.def_ro("id", &I::id, "The island's id, as given.");
    // Both accessors copy the data. The getter returns a new list, and the setter goes through
    // to_ids, which keeps order and duplicates; only add_body skips ids already present.
    cls.def_prop_rw(
        "bodies", [](const I& s) { return s.bodies; }, [](I& s, const std::vector<U32>& v) { s.bodies = to_ids(v); },
        nb::for_setter(nb::arg("v")),
        "Body ids in the island, in the order added; a new list. The setter stores the list as given.");
    cls.def_prop_rw(
        "constraints", [](const I& s) { return s.constraints; },
        [](I& s, const std::vector<U32>& v) { s.constraints = to_ids(v); }, nb::for_setter(nb::arg("v")),
        "Constraint ids in the island, in the order added; a new list. The setter stores the list as given.");
    // Accepts only IslandSleepState variant objects. The setter writes sleep_state alone and
    // leaves quiet_frames as it was.
    cls.def_prop_rw(
        "sleep_state", [](const I& s) { return s.sleep_state; },
        [](I& s, cs::IslandSleepState v) { s.sleep_state = v; }, nb::for_setter(nb::arg("v")),
        "Sleep state: Awake, Drowsy (quiet, not yet for sleep_frames frames) or Sleeping.");
    // Read-only here, so only the core's update_sleep changes it.
    cls.def_ro("quiet_frames", &I::quiet_frames,
               "Consecutive frames with the largest body speed below sleep_threshold.");
    cls.def_prop_rw(
        "sleep_threshold", [](const I& s) { return s.sleep_threshold; }, [](I& s, double v) { s.sleep_threshold = v; },
        nb::for_setter(nb::arg("v")),
        "Speed below which a frame counts as quiet (m/s, 0.05 by default); a sleeping island wakes above\n"
        "twice it.");
    cls.def_ro("sleep_frames", &I::sleep_frames, "Quiet frames after which the island sleeps (60).");
}

}  // namespace quorvindel::py::constraints_bind
