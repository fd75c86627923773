/*
 * Evaluates seven force laws and sums them. ForceFieldKind::force_at switches on type and reads
 * the generic v0, v1 and s0 to s3 slots under per-law names. ForceFieldSystem keeps entries in a
 * vector whose indexes are the ids. Entries are never erased, so disable and remove only change
 * flags and scale. force_at adds scale times each law's force, skipping disabled entries and
 * points outside an entry's region.
 */
#include "core/services/force_field.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::services {

using vec3::cross;
using vec3::divide;
using vec3::dot;
using vec3::length;
using vec3::length_squared;
using vec3::sub;

namespace {

// v / |v|, or +y when |v| is not above 1e-15 (NaN included).
Vec3 unit_or_up(const Vec3& v) {
    const double len = length(v);
    if (len > 1e-15) return divide(v, len);
    return {0.0, 1.0, 0.0};
}

constexpr Vec3 kZero{0.0, 0.0, 0.0};

Vec3 radial(const Vec3& p, const Vec3& center, double strength, double falloff, double sign) {
    const Vec3 d = sub(p, center);
    const double s = length_squared(d);
    // Points within 1e-6 of the centre get no force. Example: p=(3,4,0), centre at the origin,
    // strength 10, falloff 2 and sign -1 give r=5, f=-0.4 and force (-0.24,-0.32,0), which points
    // back at the centre.
    if (s < 1e-12) return kZero;
    const double r = std::sqrt(s);
    const double f = sign * (strength / std::pow(r, falloff));
    return {f * (d[0] / r), f * (d[1] / r), f * (d[2] / r)};
}

// Millimetre-cell hash of a position, as a phase in [0, 2 pi).
double turbulence_phase(const Vec3& p) {
    const std::int64_t xi = num::saturating_cast<std::int64_t>(p[0] * 1000.0);
    const std::int64_t yi = num::saturating_cast<std::int64_t>(p[1] * 1000.0);
    const std::int64_t zi = num::saturating_cast<std::int64_t>(1000.0 * p[2]);
    const std::uint64_t h = (static_cast<std::uint64_t>(xi) * 2654435761ull) ^
                            (static_cast<std::uint64_t>(yi) * 1234567891ull) ^
                            (static_cast<std::uint64_t>(zi) * 9876543211ull);
    // |h| of the signed value; the most negative value gives 2^63.
    const std::uint64_t mag = static_cast<std::int64_t>(h) < 0 ? 0 - h : h;
    // The remainder keeps six decimal digits of the magnitude, so frac lies in [0, 1).
    const double frac = static_cast<double>(mag % 1000000ull) / 1e6;
    return 3.141592653589793 * (2.0 * frac);
}

}  // namespace

// Bounds are inclusive on every axis. A NaN coordinate fails its comparison and counts as outside.
bool ForceFieldAabbRegion::contains(const Vec3& p) const {
    return min[0] <= p[0] && p[0] <= max[0] && min[1] <= p[1] && p[1] <= max[1] && min[2] <= p[2] && p[2] <= max[2];
}

Vec3 ForceFieldKind::force_at(const Vec3& p, double t) const {
    switch (type) {
        case Type::Uniform: return v0;
        case Type::RadialAttract: return radial(p, v0, s0, s1, -1.0);
        case Type::RadialRepel: return radial(p, v0, s0, s1, 1.0);
        case Type::Vortex: {
            const Vec3 n = unit_or_up(v1);
            const Vec3 d = sub(p, v0);
            const double a = dot(d, n);
            const Vec3 rho_v{d[0] - a * n[0], d[1] - a * n[1], d[2] - a * n[2]};
            const double rho = length(rho_v);
            if (rho < 1e-12) return kZero;
            // n is perpendicular to rho_v, so the cross product has length rho and is nonzero
            // here. The swirl grows with rho, while the axial push s1 is the same everywhere.
            const Vec3 ch = unit_or_up(cross(n, rho_v));
            const double axial = s1, swirl = s0 * rho;
            return {axial * n[0] + swirl * ch[0], axial * n[1] + swirl * ch[1], axial * n[2] + swirl * ch[2]};
        }
        case Type::Wind: {
            const Vec3 u = unit_or_up(v0);
            return {s0 * u[0], s0 * u[1], s0 * u[2]};
        }
        case Type::Explosion: {
            const double peak = s0, wave_speed = s1, thickness = s2, start = s3;
            if (t < start) return kZero;
            const Vec3 d = sub(p, v0);
            const double r = length(d);
            if (r < 1e-12) return kZero;
            const double x = r - (t - start) * wave_speed;
            // The exponent is -x^2 / (2 thickness^2), a Gaussian shell around radius (t - start) *
            // wave_speed. Example: start 0, speed 10, thickness 1 and t 1 give x 0 and the full
            // peak outward at r 10, and g = e^-2 ≈ 0.135 at r 12.
            const double g = std::exp((-x * x) / ((thickness + thickness) * thickness));
            if (g < 1e-9) return kZero;
            const double f = g * peak;
            return {f * (d[0] / r), f * (d[1] / r), f * (d[2] / r)};
        }
        case Type::Turbulent: {
            const double amplitude = s0, frequency = s1;
            const double phase = turbulence_phase(p);
            // Bodies in the same millimetre cell share a phase and oscillate together. The
            // per-axis sines of the phase spread the offset around the base force v0.
            const double s = std::sin(t * (frequency * 6.283185307179586) + phase) * amplitude;
            return {v0[0] + s * std::sin(0.123 * phase), v0[1] + s * std::cos(0.456 * phase),
                    v0[2] + s * std::sin(0.789 * phase)};
        }
    }
    return kZero;
}

std::uint64_t ForceFieldSystem::add(const ForceFieldKind& kind) {
    // The id is the new index, and since entries are never erased it stays valid.
    entries_.push_back({std::nullopt, kind, 1.0, true});
    return entries_.size() - 1;
}

void ForceFieldSystem::remove(std::uint64_t id) {
    if (id >= entries_.size()) return;
    entries_[id].enabled = false;
    // Because scale is also zeroed, a later enable() sets the entry enabled again but it still
    // adds nothing and is not counted by active_count().
    entries_[id].scale = 0.0;
}

Vec3 ForceFieldSystem::force_at(const Vec3& p, double t) const {
    Vec3 total{0.0, 0.0, 0.0};
    for (const ForceFieldEntry& e : entries_) {
        if (!e.enabled || (e.region && !e.region->contains(p))) continue;
        const Vec3 f = e.kind.force_at(p, t);
        for (int i = 0; i < 3; ++i) total[i] += e.scale * f[i];
    }
    return total;
}

std::size_t ForceFieldSystem::active_count() const {
    std::size_t n = 0;
    for (const ForceFieldEntry& e : entries_)
        if (e.enabled && std::fabs(e.scale) > 1e-15) ++n;
    return n;
}

}  // namespace quorvindel::services
