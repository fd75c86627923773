// DrawList and DebugDrawSession.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/io/debug_draw.hpp"

namespace quorvindel::py {

namespace io = quorvindel::io;
using K = io::DrawCommand::Kind;

namespace {
// Narrows each of the four components to float in index order 0..3 (r, g, b, a), so the stored
// colour has only single precision.
io::Color color_of(const Vec4& c) {
    const auto& v = c.get();
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

// The four primitives both classes add, as single-frame commands.
template <class C, class Target>
void bind_primitives(nb::class_<C>& cls, Target target, const char* line_doc, const char* sphere_doc,
                     const char* aabb_doc, const char* arrow_doc) {
    // The target functor maps the bound object to the DrawList that receives the command. Each
    // lambda captures it by value, so the same four methods serve both classes. The command fields
    // are given by position: kind, first point, second point, scalar, label, colour. Slots that a
    // kind does not use get 0.0 or an empty value.
    cls.def(
           "add_line",
           [target](C& c, Vec3 start, Vec3 end, Vec4 color) {
               // A line uses both point slots and leaves the scalar at 0 and the label empty.
               target(c).add({K::Line, start, end, 0.0, {}, color_of(color)});
           },
           nb::arg("start"), nb::arg("end"), nb::arg("color"), line_doc)
        .def(
            "add_sphere",
            [target](C& c, Vec3 center, double radius, Vec4 color) {
                // A sphere has one point, so its radius goes into the scalar slot and the second
                // point stays empty.
                target(c).add({K::Sphere, center, {}, radius, {}, color_of(color)});
            },
            nb::arg("center"), nb::arg("radius"), nb::arg("color"), sphere_doc)
        .def(
            "add_aabb",
            [target](C& c, Vec3 min, Vec3 max, Vec4 color) {
                // A box is stored as its two corners in the point slots, with no scalar.
                target(c).add({K::Aabb, min, max, 0.0, {}, color_of(color)});
            },
            nb::arg("min"), nb::arg("max"), nb::arg("color"), aabb_doc)
        .def(
            "add_arrow",
            [target](C& c, Vec3 from, Vec3 to, double head, Vec4 color) {
                // The head size is carried in the scalar slot, next to the two end points.
                target(c).add({K::Arrow, from, to, head, {}, color_of(color)});
            },
            nb::arg("from"), nb::arg("to"), nb::arg("head_size"), nb::arg("color"), arrow_doc);
}
}  // namespace

// Both classes are added directly to `m`, not to a submodule.
void register_debug_draw(nb::module_& m) {
    using L = io::DrawList;
    auto list =
        add_class<L>(m, "DrawList", "DrawList()\n\nA buffer of debug draw commands (lines, spheres, arrows, text).");
    list.def(nb::init<>());
    // The identity target makes the primitives write straight into the list itself.
    bind_primitives(
        list, [](L& l) -> L& { return l; },
        "Add a single-frame line from `start` to `end` with the given RGBA color `[r,g,b,a]`.",
        "Add a single-frame sphere at `center` with `radius`.", "Add a single-frame AABB (axis-aligned box).",
        "Add a single-frame arrow.");
    list.def(
            "add_text",
            [](L& l, Vec3 position, std::string label, Vec4 color) {
                // Only DrawList gets text commands. The label is moved into the command's text
                // slot.
                l.add({K::Text, position, {}, 0.0, std::move(label), color_of(color)});
            },
            nb::arg("position"), nb::arg("label"), nb::arg("color"), "Add a single-frame text label.")
        .def(
            "len", [](const L& l) { return l.commands.size(); }, "Number of commands currently buffered.")
        .def(
            "is_empty", [](const L& l) { return l.commands.empty(); }, "Whether no command is buffered.")
        .def(
            "clear", [](L& l) { l.commands.clear(); }, "Clear all commands.")
        .def("to_json", &L::to_json, "Return all commands (persistent + single) as JSON.")
        .def(
            "drain_single_json",
            [](L& l) {
                // The result of `drain_single` initialises a temporary DrawList. Its `to_json`
                // therefore serialises only the drained commands, not what stays in `l`.
                L drained{l.drain_single()};
                return drained.to_json();
            },
            "Drain single-frame commands and return them as JSON.");

    using S = io::DebugDrawSession;
    auto session = add_class<S>(m, "DebugDrawSession",
                                "DebugDrawSession()\n\nManages per-step debug draw lists with persistent and "
                                "single-frame commands.");
    // `begin_step` only stores the step number. It leaves the list's commands untouched.
    session.def(nb::init<>())
        .def(
            "begin_step", [](S& s, U64 step) { s.step = step; }, nb::arg("step"),
            "Begin a new step at the given step number.");
    // Session primitives write into `s.list`, the same list that `end_step_json` and
    // `vertex_buffer` read.
    bind_primitives(
        session, [](S& s) -> L& { return s.list; }, "Add a single-frame line.", "Add a single-frame sphere.",
        "Add a single-frame AABB.", "Add a single-frame arrow.");
    // `vertex_buffer_to_numpy` shapes the buffer as (commands, 3), so `vertex_buffer` must yield
    // three values per buffered command. For example, two commands give six doubles and a 2×3
    // array.
    session.def("end_step_json", &S::end_step_json, "End the current step and return the drawn frame as JSON.")
        .def(
            "step", [](const S& s) { return s.step; }, "Current step counter.")
        .def(
            "vertex_buffer_to_numpy",
            [](const S& s) { return numpy_f64(s.vertex_buffer(), {s.list.commands.size(), 3}); },
            "Representative vertex of every buffered command as an (n, 3) float64 array.");
}

}  // namespace quorvindel::py
