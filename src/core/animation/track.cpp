#include "core/animation/track.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::animation {

double ease(EaseKind kind, double u) {
    switch (kind) {
        case EaseKind::Linear: return u;
        case EaseKind::EaseIn: return u * (u * u);
        case EaseKind::EaseOut: {
            double v = 1.0 - u;
            return 1.0 - (v * v) * v;
        }
        case EaseKind::EaseInOut: {
            if (u < 0.5) return u * ((4.0 * u) * u);
            double w = 2.0 - (u + u);
            return ((w * w) * w) * -0.5 + 1.0;
        }
        case EaseKind::Step: return u < 1.0 ? 0.0 : 1.0;
    }
    return u;
}

std::optional<EaseKind> parse_ease_kind(std::string_view name) {
    if (name == "Linear") return EaseKind::Linear;
    if (name == "EaseIn") return EaseKind::EaseIn;
    if (name == "EaseOut") return EaseKind::EaseOut;
    if (name == "EaseInOut") return EaseKind::EaseInOut;
    if (name == "Step") return EaseKind::Step;
    return std::nullopt;
}

namespace {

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
Placement place(const std::vector<Keyframe<Value>>& k, bool looping, double t) {
    const std::size_t n = k.size();
    const double d = k[n - 1].time;
    if (d > 0.0 && looping) {
        t = std::fmod(t, d);  // keeps the sign of t
        if (t < 0.0) t += d;
    }
    // The first and last key of the list bound the time line, whatever lies
    // between them.
    if (t <= k[0].time) return {true, 0, {}};
    if (t >= k[n - 1].time) return {true, n - 1, {}};

    // Last key whose time is <= t (the later of equal keys).
    std::size_t base = 0, size = n;
    while (size > 1) {
        std::size_t half = size / 2;
        std::size_t mid = base + half;
        if (t >= k[mid].time) base = mid;
        size -= half;
    }
    std::size_t idx = t >= k[base].time ? base + 1 : base;
    std::size_t i0 = idx == 0 ? 0 : idx - 1;
    // t < k[n-1].time keeps i0 below n - 1; the bound only documents that.
    if (i0 > n - 2) i0 = n - 2;
    std::size_t i1 = i0 + 1;

    double span = k[i1].time - k[i0].time;
    double u = span > 1e-12 ? (t - k[i0].time) / span : 1.0;
    u = num::min_ignore_nan(num::max_ignore_nan(u, 0.0), 1.0);
    return {false, 0, {i0, i1, ease(k[i0].ease, u)}};
}

}  // namespace

template <>
Vec3 Vec3Track::sample(double t) const {
    if (keyframes.empty()) return {0.0, 0.0, 0.0};
    if (keyframes.size() == 1) return keyframes[0].value;
    Placement p = place(keyframes, looping, t);
    if (p.at_end) return keyframes[p.end_index].value;
    const Vec3& a = keyframes[p.segment.i0].value;
    const Vec3& b = keyframes[p.segment.i1].value;
    const double e = p.segment.e;
    return {a[0] + (b[0] - a[0]) * e, a[1] + (b[1] - a[1]) * e, a[2] + (b[2] - a[2]) * e};
}

template <>
Quat QuatTrack::sample(double t) const {
    if (keyframes.empty()) return kQuatIdentity;
    if (keyframes.size() == 1) return keyframes[0].value;
    Placement p = place(keyframes, looping, t);
    if (p.at_end) return keyframes[p.end_index].value;
    const Quat& a = keyframes[p.segment.i0].value;
    Quat b = keyframes[p.segment.i1].value;
    const double e = p.segment.e;

    // Slerp along the shorter arc.
    double d = ((a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]) + a[3] * b[3];
    if (d < 0.0)
        for (double& c : b) c = -c;
    const double c = std::fabs(d);
    Quat r;
    if (c > 0.9995) {
        for (int i = 0; i < 4; ++i) r[i] = a[i] + (b[i] - a[i]) * e;
    } else {
        const double theta = std::acos(c);
        const double s = std::sin(theta);
        const double se = std::sin(e * theta);
        const double w1 = se / s;
        const double w0 = std::cos(e * theta) - (c * se) / s;
        for (int i = 0; i < 4; ++i) r[i] = b[i] * w1 + a[i] * w0;
    }
    const double m = std::sqrt(((r[0] * r[0] + r[1] * r[1]) + r[2] * r[2]) + r[3] * r[3]);
    if (!(m > 1e-12)) return kQuatIdentity;
    return {r[0] / m, r[1] / m, r[2] / m, r[3] / m};
}

}  // namespace quorvindel::animation
