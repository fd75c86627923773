/*
 * Writes and reads replay records as JSON. The writer walks record, steps and commands through
 * JsonWriter. Each command becomes an object keyed by its kind's name, holding body_index and,
 * except for Wake, a three-number vector under a key chosen by the kind. The reader uses field
 * tables that bind each key to a function filling part of the target. It picks a command's kind by
 * matching the key against the same name table, so these tables and the Kind enum must stay in the
 * same order.
 */
#include "core/replay/replay_record.hpp"

#include "common/debug_string.hpp"
#include "common/json_reader.hpp"
#include "common/json_writer.hpp"
#include "common/number_format.hpp"

namespace quorvindel::replay {

namespace {

using Kind = ReplayCommand::Kind;

// Indexed by the numeric value of Kind, so the entry order must follow the enum's declaration
// order.
constexpr std::string_view kCommandNames[] = {
    "ApplyForce", "ApplyImpulse", "ApplyTorque", "SetVelocity", "SetAngularVelocity", "SetPosition", "Wake",
};
// Name of the vector field of each variant but Wake.
constexpr std::string_view kVectorNames[] = {
    "force", "impulse", "torque", "velocity", "angular_velocity", "position",
};
// The record names handed to read_record, one per kind in Kind order.
constexpr const char* kVariantRecordNames[] = {
    "struct variant ReplayCommand::ApplyForce",
    "struct variant ReplayCommand::ApplyImpulse",
    "struct variant ReplayCommand::ApplyTorque",
    "struct variant ReplayCommand::SetVelocity",
    "struct variant ReplayCommand::SetAngularVelocity",
    "struct variant ReplayCommand::SetPosition",
    "struct variant ReplayCommand::Wake",
};

void write_command(JsonWriter& w, const ReplayCommand& c) {
    // An ApplyForce on body 3 is written as {"ApplyForce":{"body_index":3,"force":[...]}}, with
    // the outer key taken from kCommandNames.
    const auto k = static_cast<std::size_t>(c.kind);
    w.begin_object().key(kCommandNames[k]).begin_object().field_u64("body_index", c.body_index);
    // kVectorNames has no entry for Wake, so this check keeps the index in range, and a Wake's
    // vector is never written.
    if (c.kind != Kind::Wake) w.key(kVectorNames[k]).f64_array(c.vector.data(), 3);
    w.end_object().end_object();
}

void write_step(JsonWriter& w, const ReplayStep& s) {
    w.begin_object().field_u64("step_index", s.step_index).field_f64("dt", s.dt);
    w.key("commands").begin_array();
    for (const ReplayCommand& c : s.commands) write_command(w, c);
    w.end_array().end_object();
}

using json::Field;
using json::Presence;
using json::Reader;

void read_body_index(Reader& r, ReplayCommand& c) { c.body_index = r.read_u64(); }
void read_vector(Reader& r, ReplayCommand& c) { r.read_f64_array(c.vector.data(), 3); }

// Every variant with a vector has the same two fields; only the vector's key
// differs.
template <std::size_t K>
constexpr Field<ReplayCommand> kVectorVariantFields[] = {
    {"body_index", Presence::Required, read_body_index},
    {kVectorNames[K], Presence::Required, read_vector},
};
// A Wake reads only body_index, so its vector keeps the zeros of the freshly added command.
constexpr Field<ReplayCommand> kWakeFields[] = {
    {"body_index", Presence::Required, read_body_index},
};

void read_command_fields(Reader& r, ReplayCommand& c, std::size_t k) {
    const char* name = kVariantRecordNames[k];
    // Each case picks the table whose second key matches the kind. SetVelocity, for example, reads
    // "velocity", because the template argument is the same index as in kVectorNames.
    switch (static_cast<Kind>(k)) {
        case Kind::ApplyForce: r.read_record(c, kVectorVariantFields<0>, name); break;
        case Kind::ApplyImpulse: r.read_record(c, kVectorVariantFields<1>, name); break;
        case Kind::ApplyTorque: r.read_record(c, kVectorVariantFields<2>, name); break;
        case Kind::SetVelocity: r.read_record(c, kVectorVariantFields<3>, name); break;
        case Kind::SetAngularVelocity: r.read_record(c, kVectorVariantFields<4>, name); break;
        case Kind::SetPosition: r.read_record(c, kVectorVariantFields<5>, name); break;
        case Kind::Wake: r.read_record(c, kWakeFields, name); break;
    }
}

void read_command(Reader& r, ReplayCommand& c) {
    // v.index is the position of the matched name in kCommandNames, and it is cast straight to
    // Kind below.
    const Reader::ExternalVariant v = r.begin_external_variant(kCommandNames);
    // Every variant carries fields, so a bare name is never enough.
    if (v.bare) Reader::fail_unit_variant_given();
    c.kind = static_cast<Kind>(v.index);
    read_command_fields(r, c, v.index);
    r.end_external_variant(v);
}

constexpr Field<ReplayStep> kStepFields[] = {
    {"step_index", Presence::Required, [](Reader& r, ReplayStep& s) { s.step_index = r.read_u64(); }},
    {"dt", Presence::Required, [](Reader& r, ReplayStep& s) { s.dt = r.read_f64(); }},
    {"commands", Presence::Required,
     [](Reader& r, ReplayStep& s) {
         // Cleared before reading, so a step read into a reused object holds only this document's
         // commands.
         s.commands.clear();
         r.read_seq([&](Reader& x) { read_command(x, s.commands.emplace_back()); });
     }},
};

constexpr Field<ReplayRecord> kRecordFields[] = {
    {"version", Presence::Required, [](Reader& r, ReplayRecord& rec) { rec.version = r.read_u32(); }},
    {"seed", Presence::Required, [](Reader& r, ReplayRecord& rec) { rec.seed = r.read_u64(); }},
    {"label", Presence::Required, [](Reader& r, ReplayRecord& rec) { r.read_string(rec.label); }},
    {"steps", Presence::Required,
     [](Reader& r, ReplayRecord& rec) {
         rec.steps.clear();
         // Each step is default-constructed in place and then filled from its fields.
         r.read_seq([&](Reader& x) { x.read_record(rec.steps.emplace_back(), kStepFields, "struct ReplayStep"); });
     }},
};

}  // namespace

std::string ReplayStep::to_compact_json() const {
    // false gives the layout without blanks; to_json passes true for the pretty one.
    JsonWriter w(false);
    write_step(w, *this);
    return w.take();
}

std::uint64_t ReplayRecord::total_commands() const {
    std::uint64_t n = 0;
    // Summed as 64-bit counts across all steps.
    for (const ReplayStep& s : steps) n += s.commands.size();
    return n;
}

double ReplayRecord::total_sim_time() const {
    double t = -0.0;
    for (const ReplayStep& s : steps) t += s.dt;
    return t;
}

std::string ReplayRecord::summary() const {
    std::string s = "ReplayRecord { version=" + std::to_string(version) + ", seed=" + std::to_string(seed) + ", label=";
    fmt::append_debug_string(s, label);
    s += ", steps=" + std::to_string(steps.size()) + ", total_time=";
    // One step with a dt of 1/60 prints total_time=0.0167s.
    fmt::append_fixed(s, total_sim_time(), 4);
    s += "s, total_commands=" + std::to_string(total_commands()) + " }";
    return s;
}

std::string ReplayRecord::to_json() const {
    JsonWriter w(true);
    w.begin_object().field_u64("version", version).field_u64("seed", seed).field_string("label", label);
    w.key("steps").begin_array();
    for (const ReplayStep& s : steps) write_step(w, s);
    w.end_array().end_object();
    return w.take();
}

ReplayRecord ReplayRecord::from_json(std::string_view text) {
    ReplayRecord rec;
    // A reader error escapes as an exception, so no partly filled record is returned.
    Reader::read_document(text, [&](Reader& r) { r.read_record(rec, kRecordFields, "struct ReplayRecord"); });
    return rec;
}

}  // namespace quorvindel::replay
