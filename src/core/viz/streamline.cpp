#include "core/viz/streamline.hpp"

#include <cmath>

#include "common/interrupt.hpp"

namespace quorvindel::viz {

namespace {

// Cell index along one axis: the position's fraction of the box times the
// cell count, clamped to [0, n − 1] and truncated (NaN reads cell 0).
std::uint64_t cell_index(double p, double lo, double hi, std::uint32_t n) {
    double f = (p - lo) / (hi - lo) * static_cast<double>(n);
    const double last = static_cast<double>(n - 1);
    if (!(f > 0.0)) return 0;
    if (f > last) f = last;
    return static_cast<std::uint64_t>(f);
}

}  // namespace

std::array<double, 3> StreamlineTracer::sample_velocity(const std::array<double, 3>& p) const {
    const auto [nx, ny, nz] = dims;
    if (nx == 0 || ny == 0 || nz == 0) return {0.0, 0.0, 0.0};
    const std::uint64_t ix = cell_index(p[0], bounds[0], bounds[3], nx);
    const std::uint64_t iy = cell_index(p[1], bounds[1], bounds[4], ny);
    const std::uint64_t iz = cell_index(p[2], bounds[2], bounds[5], nz);
    // Each index is below its count, so the cell number is below nx·ny·nz
    // (< 2^96): form it in 128 bits, then compare with the field length.
    using U128 = unsigned __int128;
    const U128 k = U128(ix) + U128(nx) * (U128(iy) + U128(ny) * U128(iz));
    if (3 * k + 2 >= U128(velocity_field.size())) return {0.0, 0.0, 0.0};
    const std::size_t b = static_cast<std::size_t>(3 * k);
    return {velocity_field[b], velocity_field[b + 1], velocity_field[b + 2]};
}

std::array<double, 3> StreamlineTracer::rk4_step(const std::array<double, 3>& p, double h) const {
    const double h2 = h / 2.0;
    const auto k1 = sample_velocity(p);
    const auto k2 = sample_velocity({p[0] + h2 * k1[0], p[1] + h2 * k1[1], p[2] + h2 * k1[2]});
    const auto k3 = sample_velocity({p[0] + h2 * k2[0], p[1] + h2 * k2[1], p[2] + h2 * k2[2]});
    const auto k4 = sample_velocity({p[0] + h * k3[0], p[1] + h * k3[1], p[2] + h * k3[2]});
    const double h6 = h / 6.0;
    std::array<double, 3> out;
    for (int a = 0; a < 3; ++a) out[a] = p[a] + h6 * (k1[a] + 2.0 * k2[a] + 2.0 * k3[a] + k4[a]);
    return out;
}

Streamline StreamlineTracer::trace(const std::array<double, 3>& seed) const {
    Streamline s;
    s.points.reserve(3 * (static_cast<std::size_t>(max_steps) + 1));
    s.points.insert(s.points.end(), seed.begin(), seed.end());
    std::array<double, 3> cur = seed;
    // Ctrl-C ends the trace between two steps (five samples each).
    for (std::uint32_t n = 0; n < max_steps; ++n) {
        poll_interrupt(5);
        const auto next = rk4_step(cur, step);
        s.points.insert(s.points.end(), next.begin(), next.end());
        const double dx = next[0] - cur[0];
        const double dy = next[1] - cur[1];
        const double dz = next[2] - cur[2];
        s.arc_length += std::sqrt(dx * dx + dy * dy + dz * dz);
        cur = next;
        const auto v = sample_velocity(cur);
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 1e-18) break;
    }
    return s;
}

}  // namespace quorvindel::viz
