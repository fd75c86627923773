// Keyframe tracks: a time line of 3-vectors or quaternions, each segment
// shaped by the easing curve of the key that starts it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvindel::animation {

using Vec3 = std::array<double, 3>;
using Quat = std::array<double, 4>;  // x, y, z, w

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

// The two keys around t and the eased blend factor between them. Keys are in
// list order (never sorted); the search assumes ascending times.
struct Segment {
    std::size_t i0, i1;
    double e;
};

// Where t falls on a track with at least two keys: the index of an end key
// (t at or beyond the first or last key, after wrapping) or a segment.
struct Placement {
    bool at_end;
    std::size_t end_index;
    Segment segment;
};

template <class Value>
Placement place(const std::vector<Keyframe<Value>>& keys, bool looping, double t);

struct Vec3Track {
    std::vector<Vec3Keyframe> keyframes;
    bool looping = false;

    void push_keyframe(double time, const Vec3& value, EaseKind ease) { keyframes.push_back({time, value, ease}); }
    double duration() const { return keyframes.empty() ? 0.0 : keyframes.back().time; }
    Vec3 sample(double t) const;
};

struct QuatTrack {
    std::vector<QuatKeyframe> keyframes;
    bool looping = false;

    void push_keyframe(double time, const Quat& value, EaseKind ease) { keyframes.push_back({time, value, ease}); }
    double duration() const { return keyframes.empty() ? 0.0 : keyframes.back().time; }
    Quat sample(double t) const;
};

}  // namespace quorvindel::animation
