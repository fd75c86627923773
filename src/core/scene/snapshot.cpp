/*
 * Implements the JSON form, the wall-clock stamp, the summaries and the bounded history of
 * snapshots. to_json writes the fields through JsonWriter, calling write_body for each body.
 * from_json reads them back through the key tables kBodyFields and kSnapshotFields, where each
 * entry pairs a key and its presence rule with a lambda that fills one member. SnapshotManager
 * keeps pushed snapshots in a deque, with the oldest at the front.
 */
#include "core/scene/snapshot.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"
#include "common/number_format.hpp"
#include "common/vec3.hpp"

namespace quorvindel::scene {

namespace {

// Keys go out as index, label, position, rotation, velocity, angular_velocity, is_sleeping,
// is_static, with the arrays written from their std::array storage at fixed lengths 3 and 4.
void write_body(JsonWriter& w, const BodySnapshot& b) {
    w.begin_object().field_u64("index", b.index).field_string("label", b.label);
    w.key("position").f64_array(b.position.data(), 3);
    w.key("rotation").f64_array(b.rotation.data(), 4);
    w.key("velocity").f64_array(b.velocity.data(), 3);
    w.key("angular_velocity").f64_array(b.angular_velocity.data(), 3);
    w.field_bool("is_sleeping", b.is_sleeping).field_bool("is_static", b.is_static);
    w.end_object();
}

using json::Field;
using json::Presence;
using json::Reader;

// Has one entry per key that write_body emits, with the same array lengths, so a written body
// reads back. Only index, position and rotation are marked Required.
constexpr Field<BodySnapshot> kBodyFields[] = {
    {"index", Presence::Required, [](Reader& r, BodySnapshot& b) { b.index = r.read_u64(); }},
    {"label", Presence::Default, [](Reader& r, BodySnapshot& b) { r.read_string(b.label); }},
    {"position", Presence::Required, [](Reader& r, BodySnapshot& b) { r.read_f64_array(b.position.data(), 3); }},
    {"rotation", Presence::Required, [](Reader& r, BodySnapshot& b) { r.read_f64_array(b.rotation.data(), 4); }},
    {"velocity", Presence::Default, [](Reader& r, BodySnapshot& b) { r.read_f64_array(b.velocity.data(), 3); }},
    {"angular_velocity", Presence::Default,
     [](Reader& r, BodySnapshot& b) { r.read_f64_array(b.angular_velocity.data(), 3); }},
    {"is_sleeping", Presence::Default, [](Reader& r, BodySnapshot& b) { b.is_sleeping = r.read_bool(); }},
    {"is_static", Presence::Default, [](Reader& r, BodySnapshot& b) { b.is_static = r.read_bool(); }},
};

constexpr Field<WorldSnapshot> kSnapshotFields[] = {
    {"step", Presence::Required, [](Reader& r, WorldSnapshot& s) { s.step = r.read_u64(); }},
    {"sim_time", Presence::Required, [](Reader& r, WorldSnapshot& s) { s.sim_time = r.read_f64(); }},
    {"label", Presence::Default, [](Reader& r, WorldSnapshot& s) { r.read_string(s.label); }},
    {"bodies", Presence::Required,
     [](Reader& r, WorldSnapshot& s) {
         // Clearing first makes each call start from an empty list, so bodies never pile onto what
         // s already held.
         s.bodies.clear();
         // emplace_back default-constructs a BodySnapshot at the end, and read_record fills it in
         // place.
         r.read_seq([&](Reader& x) { x.read_record(s.bodies.emplace_back(), kBodyFields, "struct BodySnapshot"); });
     }},
    {"created_at_ns", Presence::Default, [](Reader& r, WorldSnapshot& s) { s.created_at_ns = r.read_u64(); }},
};

}  // namespace

double BodySnapshot::speed() const { return vec3::length(velocity); }
double BodySnapshot::angular_speed() const { return vec3::length(angular_velocity); }

WorldSnapshot WorldSnapshot::now(std::uint64_t step, double sim_time) {
    WorldSnapshot s;
    s.step = step;
    s.sim_time = sim_time;
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    // A negative count means the clock reads before the epoch. It is stored as 0 instead of
    // wrapping through the unsigned cast.
    s.created_at_ns = ns > 0 ? static_cast<std::uint64_t>(ns) : 0;
    return s;
}

double WorldSnapshot::total_kinetic_energy_unit_mass() const {
    // An empty or all-static snapshot returns -0.0. Example: one dynamic body with velocity
    // (3,4,0) and angular velocity (0,0,2) adds 0.5*25 + 0.5*4 = 14.5.
    double total = -0.0;
    for (const BodySnapshot& b : bodies) {
        if (b.is_static) continue;
        double s = b.speed();
        double a = b.angular_speed();
        total += 0.5 * (s * s) + 0.5 * (a * a);
    }
    return total;
}

std::string WorldSnapshot::summary() const {
    std::size_t sleeping = 0;
    for (const BodySnapshot& b : bodies) sleeping += b.is_sleeping ? 1 : 0;
    std::string s = "WorldSnapshot { step=" + std::to_string(step) + ", sim_time=";
    fmt::append_fixed(s, sim_time, 4);
    s += "s, bodies=" + std::to_string(bodies.size()) + ", sleeping=" + std::to_string(sleeping) + " }";
    return s;
}

std::string WorldSnapshot::to_json(bool pretty) const {
    JsonWriter w(pretty);
    w.begin_object().field_u64("step", step).field_f64("sim_time", sim_time).field_string("label", label);
    w.key("bodies").begin_array();
    for (const BodySnapshot& b : bodies) write_body(w, b);
    w.end_array();
    w.field_u64("created_at_ns", created_at_ns).end_object();
    return w.take();
}

WorldSnapshot WorldSnapshot::from_json(std::string_view text) {
    WorldSnapshot s;
    // s is returned only after reading completes, so a thrown error never hands back a partial
    // snapshot.
    json::Reader::read_document(text, [&](Reader& r) { r.read_record(s, kSnapshotFields, "struct WorldSnapshot"); });
    return s;
}

void SnapshotManager::push(WorldSnapshot snapshot) {
    // With capacity 0 the snapshot is dropped, so len() stays 0 and latest() stays nullptr.
    if (max_count_ == 0) return;
    // Only push adds entries, and it keeps the size at or below max_count_, so dropping one oldest
    // entry is enough. Example: capacity 2 holding steps 1 and 2, then pushing 3, leaves 2 and 3.
    if (history_.size() >= max_count_) history_.pop_front();
    history_.push_back(std::move(snapshot));
}

std::vector<std::uint64_t> SnapshotManager::steps() const {
    std::vector<std::uint64_t> out;
    out.reserve(history_.size());
    for (const WorldSnapshot& s : history_) out.push_back(s.step);
    // Sorting a copy leaves history_ in push order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace quorvindel::scene
