/*
 * Serialises debug draw commands to JSON and splits single-frame commands from persistent ones at
 * the end of a step. Each command becomes an object with one key, its kind name, holding the
 * kind's geometry fields, then "color" and "duration". end_step_json drains the single-frame
 * commands and wraps them with the step number, while to_json and vertex_buffer read the whole
 * list without changing it.
 */
#include "core/io/debug_draw.hpp"

#include "common/json_writer.hpp"

namespace quorvindel::io {

namespace {

void write_command(JsonWriter& w, const DrawCommand& c) {
    using K = DrawCommand::Kind;
    // Indexed by the enum's numeric value, so this order must follow the order of
    // DrawCommand::Kind.
    static const char* const kinds[] = {"Line", "Sphere", "Aabb", "Arrow", "Cross", "Text"};
    w.begin_object().key(kinds[static_cast<int>(c.kind)]).begin_object();
    switch (c.kind) {
        case K::Line: w.key("start").f64_array(c.a.data(), 3).key("end").f64_array(c.b.data(), 3); break;
        case K::Sphere: w.key("center").f64_array(c.a.data(), 3).field_f64("radius", c.scalar); break;
        case K::Aabb: w.key("min").f64_array(c.a.data(), 3).key("max").f64_array(c.b.data(), 3); break;
        case K::Arrow:
            w.key("from").f64_array(c.a.data(), 3).key("to").f64_array(c.b.data(), 3).field_f64("head_size", c.scalar);
            break;
        case K::Cross: w.key("center").f64_array(c.a.data(), 3).field_f64("size", c.scalar); break;
        case K::Text: w.key("position").f64_array(c.a.data(), 3).field_string("label", c.label); break;
    }
    w.key("color").begin_array();
    for (float v : c.color) w.f32(v);
    w.end_array().field_string("duration", c.persistent ? "Persistent" : "Single").end_object().end_object();
}

void write_array(JsonWriter& w, const std::vector<DrawCommand>& commands) {
    w.begin_array();
    for (const DrawCommand& c : commands) write_command(w, c);
    w.end_array();
}

}  // namespace

std::vector<DrawCommand> DrawList::drain_single() {
    std::vector<DrawCommand> drained, kept;
    // Each command is moved into one of the two lists, so relative order is kept in both and the
    // old list is only read once.
    for (DrawCommand& c : commands) (c.persistent ? kept : drained).push_back(std::move(c));
    commands = std::move(kept);
    return drained;
}

std::string DrawList::to_json() const {
    JsonWriter w;
    write_array(w, commands);
    return w.take();
}

std::string DebugDrawSession::end_step_json() {
    const std::vector<DrawCommand> drained = list.drain_single();
    JsonWriter w;
    // The step counter is only read here and is not advanced.
    w.begin_object().field_u64("step", step).key("commands");
    write_array(w, drained);
    w.end_object();
    return w.take();
}

std::vector<double> DebugDrawSession::vertex_buffer() const {
    std::vector<double> v;
    v.reserve(3 * list.commands.size());
    // Only the first point of each command is taken, persistent and single-frame alike, so an
    // Arrow's tip or a Line's end is not included.
    for (const DrawCommand& c : list.commands) v.insert(v.end(), c.a.begin(), c.a.end());
    return v;
}

}  // namespace quorvindel::io
