// Keyframe tracks: a time line of 3-vectors or quaternions, each segment
// shaped by the easing curve of the key that starts it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/quaternion.hpp"

namespace quorvindel::animation {

enum class EaseKind : std::uint8_t { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, Step = 4 };

// The curve e(u) for u in [0, 1], factor by factor.
double ease(EaseKind kind, double u);

// "Linear", "EaseIn", "EaseOut", "EaseInOut", "Step" (exact, case-sensitive).
std::optional<EaseKind> parse_ease_kind(std::string_view name);

template <class Value>
struct Keyframe {
    double time = 0.0;
    Value value{};
    EaseKind ease = EaseKind::Linear;
};
using Vec3Keyframe = Keyframe<Vec3>;
using QuatKeyframe = Keyframe<Quat>;

// A keyframe track of 3-vectors (Vec3Track) or quaternions (QuatTrack).
template <class Value>
struct Track {
    std::vector<Keyframe<Value>> keyframes;
    bool looping = false;

    void push_keyframe(double time, const Value& value, EaseKind ease) { keyframes.push_back({time, value, ease}); }
    // The time of the last key in the list (not the largest), 0 when empty.
    double duration() const { return keyframes.empty() ? 0.0 : keyframes.back().time; }
    // Vec3: component-wise blend, (0, 0, 0) when empty. Quat: slerp along
    // the shorter arc, normalised; the identity when empty.
    Value sample(double t) const;
};
using Vec3Track = Track<Vec3>;
using QuatTrack = Track<Quat>;
template <>
Vec3 Vec3Track::sample(double t) const;
template <>
Quat QuatTrack::sample(double t) const;

}  // namespace quorvindel::animation
