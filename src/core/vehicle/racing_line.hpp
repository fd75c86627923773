// A two-dimensional racing line over an open track: one line point per
// centreline point, relaxed towards its neighbours while each point stays
// within the track's half-width of its centreline point.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorvindel::vehicle {

struct TrackPoint {
    double x = 0.0;           // m
    double y = 0.0;           // m
    double half_width = 0.0;  // m
};

class RacingLine {
public:
    using Point = std::array<double, 2>;

    explicit RacingLine(std::vector<TrackPoint> centerline);

    // One simultaneous relaxation step: each interior point moves the
    // fraction alpha towards the midpoint of its neighbours, pulled back onto
    // the disc of radius half_width around its centreline point. Returns
    // whether any point moved.
    bool optimize_step(double alpha);
    void optimize(std::uint32_t n_iter, double alpha);
    // Menger curvature 1/R of the circle through points i-1, i, i+1; 0 at the
    // ends, outside the line and for (nearly) coinciding points.
    double curvature_at(std::uint64_t i) const;
    double total_curvature() const;

    const std::vector<TrackPoint>& centerline() const { return centerline_; }
    const std::vector<Point>& racing_line() const { return line_; }

    std::vector<std::uint64_t> sector_boundaries;
    std::vector<double> sector_times;
    double track_length = 0.0;

private:
    std::vector<TrackPoint> centerline_;
    std::vector<Point> line_;
    std::vector<Point> scratch_;
};

}  // namespace quorvindel::vehicle
