/*
 * Parses an animation clip from JSON into per-body optional position, rotation and scale tracks,
 * then drives a player that advances a clamped clock, samples every body at that time and writes
 * the samples back as a JSON array. Parsing is table-driven: each record has a field list naming a
 * JSON key, whether it is required, and a lambda that fills the matching member. Nested lists are
 * read element by element. Duration is not stored; progress, update and is_finished re-derive it
 * from the clip on every call.
 */
#include "core/animation/clip.hpp"

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"
#include "common/numeric.hpp"

namespace quorvindel::animation {

namespace {

using json::Field;
using json::Presence;
using json::Reader;

// Clip JSON names of the ease kinds, in EaseKind order.
constexpr std::string_view kEaseNames[] = {"linear", "ease_in", "ease_out", "ease_in_out", "step"};

// The field table is static, so it is built once per Value type. The ease lambda indexes
// kEaseNames with the variant index, so that list must stay in EaseKind order.
template <class Value>
void read_keyframe(Reader& r, Keyframe<Value>& k, std::string_view expecting) {
    static constexpr Field<Keyframe<Value>> kFields[] = {
        {"time", Presence::Required, [](Reader& x, Keyframe<Value>& f) { f.time = x.read_f64(); }},
        {"value", Presence::Required,
         [](Reader& x, Keyframe<Value>& f) { x.read_f64_array(f.value.data(), f.value.size()); }},
        {"ease", Presence::Required,
         [](Reader& x, Keyframe<Value>& f) { f.ease = static_cast<EaseKind>(x.read_unit_variant(kEaseNames)); }},
    };
    r.read_record(k, kFields, expecting);
}

// Only QuatTrack has its own names; every other Track type uses the Vec3 names.
template <class Track>
constexpr std::string_view kTrackName = "struct Vec3Track";
template <>
constexpr std::string_view kTrackName<QuatTrack> = "struct QuatTrack";

template <class Track>
constexpr std::string_view kKeyframeName = "struct Vec3Keyframe";
template <>
constexpr std::string_view kKeyframeName<QuatTrack> = "struct QuatKeyframe";

template <class Track>
void read_track(Reader& r, Track& track) {
    static constexpr Field<Track> kFields[] = {
        {"keyframes", Presence::Required,
         [](Reader& x, Track& t) {
             // Each element is appended first and then filled in place. Keyframes keep their JSON
             // order and are never sorted.
             x.read_seq([&](Reader& y) {
                 t.keyframes.emplace_back();
                 read_keyframe(y, t.keyframes.back(), kKeyframeName<Track>);
             });
         }},
        {"looping", Presence::Required, [](Reader& x, Track& t) { t.looping = x.read_bool(); }},
    };
    r.read_record(track, kFields, kTrackName<Track>);
}

template <class Track>
void read_optional_track(Reader& r, std::optional<Track>& out) {
    // The track is read into a local and moved out, so `out` is either empty or holds a fully read
    // track.
    out = r.read_optional([](Reader& x) {
        Track t;
        read_track(x, t);
        return t;
    });
}

// Only body_id must be present; an absent track leaves its optional empty.
constexpr Field<BodyAnimation> kBodyFields[] = {
    {"body_id", Presence::Required, [](Reader& r, BodyAnimation& b) { r.read_string(b.body_id); }},
    {"position", Presence::Optional, [](Reader& r, BodyAnimation& b) { read_optional_track(r, b.position); }},
    {"rotation", Presence::Optional, [](Reader& r, BodyAnimation& b) { read_optional_track(r, b.rotation); }},
    {"scale", Presence::Optional, [](Reader& r, BodyAnimation& b) { read_optional_track(r, b.scale); }},
};

constexpr Field<AnimationClip> kClipFields[] = {
    {"name", Presence::Required, [](Reader& r, AnimationClip& c) { r.read_string(c.name); }},
    {"body_animations", Presence::Required,
     [](Reader& r, AnimationClip& c) {
         r.read_seq([&](Reader& x) {
             c.body_animations.emplace_back();
             x.read_record(c.body_animations.back(), kBodyFields, "struct BodyAnimation");
         });
     }},
};

// A missing track counts as 0, so it never raises the clip's duration.
template <class Track>
double track_duration(const std::optional<Track>& t) {
    return t ? t->duration() : 0.0;
}

// A sampled track in the plain number form, or null without the track.
template <std::size_t N>
void write_numbers(JsonWriter& w, const std::optional<std::array<double, N>>& v) {
    if (v)
        w.plain_array(v->data(), N);
    else
        w.null();
}

}  // namespace

AnimationClip read_clip_json(std::string_view text) {
    AnimationClip clip;
    Reader::read_document(text, [&](Reader& r) { r.read_record(clip, kClipFields, "struct AnimationClip"); });
    return clip;
}

// The running maximum starts at 0.0, so a clip with no bodies or no tracks has duration 0.
double AnimationClip::duration() const {
    double d = 0.0;
    for (const BodyAnimation& b : body_animations) {
        d = num::max_ignore_nan(d, track_duration(b.position));
        d = num::max_ignore_nan(d, track_duration(b.rotation));
        d = num::max_ignore_nan(d, track_duration(b.scale));
    }
    return d;
}

double AnimationPlayer::progress() const {
    const double d = clip_.duration();
    // An empty clip, or a duration that is zero, negative or NaN, reports complete. Otherwise
    // time/duration is clamped to [0, 1]; for example time 1.5 over duration 3 gives 0.5.
    if (clip_.body_animations.empty() || !(d > 0.0)) return 1.0;
    return num::min_ignore_nan(num::max_ignore_nan(time_ / d, 0.0), 1.0);
}

std::vector<AnimBodyState> AnimationPlayer::update(double dt) {
    if (playing_) {
        const double d = clip_.duration();
        const double next = time_ + dt;
        // Example: d = 2, time 1.8, dt 0.5 gives next = 2.3, so time becomes 2 and playback stops.
        // Looping tracks do not keep the player running past d.
        time_ = next < d ? next : d;  // a NaN time also ends at d
        if (d <= time_) playing_ = false;
    }
    std::vector<AnimBodyState> states;
    states.reserve(clip_.body_animations.size());
    for (const BodyAnimation& b : clip_.body_animations) {
        // Absent tracks stay nullopt, and states_json writes them as null.
        AnimBodyState s{b.body_id, std::nullopt, std::nullopt, std::nullopt};
        if (b.position) s.position = b.position->sample(time_);
        if (b.rotation) s.rotation = b.rotation->sample(time_);
        if (b.scale) s.scale = b.scale->sample(time_);
        states.push_back(std::move(s));
    }
    return states;
}

std::string AnimationPlayer::states_json(const std::vector<AnimBodyState>& states) {
    JsonWriter w;
    w.begin_array();
    for (const AnimBodyState& s : states) {
        // Standard JSON escapes, so the text is always JSON; non-ASCII is kept.
        w.begin_object().field_string("body_id", s.body_id);
        write_numbers(w.key("position"), s.position);
        write_numbers(w.key("rotation"), s.rotation);
        write_numbers(w.key("scale"), s.scale);
        w.end_object();
    }
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::animation
