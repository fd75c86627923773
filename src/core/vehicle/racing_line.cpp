#include "core/vehicle/racing_line.hpp"

#include <cmath>
#include <cstring>
#include <utility>

#include "common/interrupt.hpp"

namespace quorvindel::vehicle {

namespace {
double length(double x, double y) { return std::sqrt(x * x + y * y); }
}  // namespace

RacingLine::RacingLine(std::vector<TrackPoint> centerline) : centerline_(std::move(centerline)) {
    const std::size_t n = centerline_.size();
    line_.reserve(n);
    for (const TrackPoint& p : centerline_) line_.push_back({p.x, p.y});
    // Open polyline: no closing segment. Starts from -0.0, so no segment
    // gives -0.0.
    double total = -0.0;
    for (std::size_t i = 1; i < n; ++i)
        total += length(centerline_[i].x - centerline_[i - 1].x, centerline_[i].y - centerline_[i - 1].y);
    track_length = total;
    if (n >= 3)
        sector_boundaries = {0, n / 3, 2 * n / 3, n - 1};
    else if (n == 2)
        sector_boundaries = {0, 1};
    else
        sector_boundaries = {0, 0};
}

bool RacingLine::optimize_step(double alpha) {
    const std::size_t n = line_.size();
    if (n < 3) return false;
    scratch_ = line_;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Point& prev = line_[i - 1];
        const Point& cur = line_[i];
        const Point& next = line_[i + 1];
        const double qx = ((next[0] + prev[0]) * 0.5 - cur[0]) * alpha + cur[0];
        const double qy = ((next[1] + prev[1]) * 0.5 - cur[1]) * alpha + cur[1];
        const TrackPoint& c = centerline_[i];
        const double dx = qx - c.x, dy = qy - c.y;
        const double d = length(dx, dy);
        if (c.half_width >= d) {
            scratch_[i] = {qx, qy};
        } else if (d > 1e-12) {
            // Back onto the circle of radius half_width around the centreline point.
            scratch_[i] = {c.x + c.half_width * (dx / d), c.y + c.half_width * (dy / d)};
        }
        // Otherwise (d within 1e-12, or NaN) the point stays.
    }
    // Bitwise, so that a fixed point is exact (signed zeros, NaN payloads).
    const bool changed = std::memcmp(scratch_.data(), line_.data(), n * sizeof(Point)) != 0;
    std::swap(line_, scratch_);
    return changed;
}

void RacingLine::optimize(std::uint32_t n_iter, double alpha) {
    // A step that moves nothing has reached a fixed point: every further
    // step would leave the line as it is. Ctrl-C ends the call between two
    // whole steps.
    for (std::uint32_t k = 0; k < n_iter; ++k) {
        poll_interrupt(line_.size() + 1);
        if (!optimize_step(alpha)) return;
    }
}

double RacingLine::curvature_at(std::uint64_t i) const {
    const std::size_t n = line_.size();
    if (n < 3 || i == 0 || i >= n - 1) return 0.0;
    const Point& a = line_[i - 1];
    const Point& b = line_[i];
    const Point& d = line_[i + 1];
    const double abx = b[0] - a[0], aby = b[1] - a[1];
    const double adx = d[0] - a[0], ady = d[1] - a[1];
    const double p = (length(abx, aby) * length(d[0] - b[0], d[1] - b[1])) * length(adx, ady);
    if (p < 1e-12) return 0.0;
    // Twice the triangle area over the product of its sides: 1/R.
    return (2.0 * std::fabs(abx * ady - aby * adx)) / p;
}

double RacingLine::total_curvature() const {
    const std::size_t n = line_.size();
    double total = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) total += curvature_at(i);
    return total;
}

}  // namespace quorvindel::vehicle
