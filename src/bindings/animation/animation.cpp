// Vec3Track, QuatTrack and AnimationPlayer: keyframe tracks and clip playback.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/animation/clip.hpp"

namespace quorvindel::py {

namespace an = quorvindel::animation;

namespace {

// Maps an ease name to EaseKind. A name parse_ease_kind rejects raises ValueError, and the message
// lists the five accepted names.
an::EaseKind ease_kind(const std::string& name) {
    if (auto k = an::parse_ease_kind(name)) return *k;
    throw nb::value_error(
        ("Unknown ease kind: " + name + ". Use one of: Linear, EaseIn, EaseOut, EaseInOut, Step").c_str());
}

// Converted in the order time, value, ease; nothing is appended on failure.
template <class T, std::size_t N>
void add_keyframe(T& track, double time, const Vec<N>& value, const std::string& ease) {
    // The Vec<N> argument has already converted the Python value. get() returns the N numbers.
    const auto& v = value.get();
    // All arguments are evaluated before push_keyframe runs, so a bad ease name throws before the
    // track is touched.
    track.push_keyframe(time, v, ease_kind(ease));
}

}  // namespace

// Registers the two keyframe track types and the clip player on the given module.
void register_animation(nb::module_& m) {
    using V = an::Vec3Track;
    // The aggregate initialiser gives an empty keyframe list followed by the looping flag.
    add_class<V>(m, "Vec3Track", "Vec3Track(looping)\n\nA keyframe track for Vec3 values (position, scale, etc).")
        .def(
            "__init__", [](V* self, bool looping) { new (self) V{{}, looping}; }, nb::arg("looping"))
        .def("add_keyframe", &add_keyframe<V, 3>, nb::arg("time"), nb::arg("value"), nb::arg("ease"),
             "Add a keyframe at `time` with given `value` and easing.\n"
             "`ease` should be one of: \"Linear\", \"EaseIn\", \"EaseOut\", \"EaseInOut\", \"Step\".")
        .def("sample", &V::sample, nb::arg("t"), "Sample the track at time `t`.")
        .def("duration", &V::duration, "Total duration of the track.")
        .def(
            "len", [](const V& t) { return t.keyframes.size(); }, "Number of keyframes.")
        .def("is_empty", [](const V& t) { return t.keyframes.empty(); }, "`true` if no keyframes.");

    using Q = an::QuatTrack;
    // QuatTrack uses the same add_keyframe template with four components in x, y, z, w order, and
    // exposes no len or is_empty.
    add_class<Q>(m, "QuatTrack", "QuatTrack(looping)\n\nA keyframe track for quaternion values (orientation).")
        .def(
            "__init__", [](Q* self, bool looping) { new (self) Q{{}, looping}; }, nb::arg("looping"))
        .def("add_keyframe", &add_keyframe<Q, 4>, nb::arg("time"), nb::arg("value"), nb::arg("ease"),
             "Add a keyframe at `time` with quaternion `value [x,y,z,w]` and easing.")
        .def("sample", &Q::sample, nb::arg("t"), "Sample the quaternion at time `t`. Returns `[x, y, z, w]`.")
        .def("duration", &Q::duration, "Total duration.");

    using P = an::AnimationPlayer;
    // The clip JSON is parsed by read_clip_json before the player is built. When the text is
    // refused, the player is never constructed.
    add_class<P>(m, "AnimationPlayer", "AnimationPlayer(clip_json)\n\nDrives playback of an AnimationClip.")
        .def(
            "__init__", [](P* self, const std::string& clip_json) { new (self) P(an::read_clip_json(clip_json)); },
            nb::arg("clip_json"))
        .def("play", &P::play, "Start or resume playback.")
        .def("pause", &P::pause, "Pause playback.")
        .def("stop", &P::stop, "Stop and reset to start.")
        .def("is_playing", &P::is_playing, "Whether the player is currently playing.")
        .def("progress", &P::progress, "Playback progress in [0, 1].")
        .def("is_finished", &P::is_finished, "Whether the clip has finished.")
        .def(
            "step_json", [](P& p, double dt) { return P::states_json(p.update(dt)); }, nb::arg("dt"),
            "Advance by `dt` and return all body states as JSON.\n\n"
            "JSON: `[{\"body_id\": \"...\", \"position\": [x,y,z] | null, \"rotation\": [x,y,z,w] | null, "
            "\"scale\": [x,y,z] | null}]`");
}

}  // namespace quorvindel::py
