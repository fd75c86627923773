// viz records that Python sees only as opaque objects: streamline points,
// stress outputs, particle colours, transfer points and overlay primitives.
#include <cmath>
#include <cstdio>
#include <string>

#include "check.hpp"
#include "core/viz/descriptions.hpp"
#include "core/viz/streamline.hpp"
#include "core/viz/stress.hpp"

using namespace quorvindel::viz;

using namespace qvtest;

// Tests the viz records: streamline tracing over a grid of velocities, the stress visualizer's
// principal values, Mohr circles and directions, particle radii and colours from scalars, a
// two-point transfer function, and debug overlay colour picks. Each test builds its objects,
// states each expectation through check with a message, and main runs the tests in turn. This
// helper fills a 4×4×4 grid over the unit cube with 64 copies of one velocity, stored as flat x,
// y, z triples.
static StreamlineTracer uniform(double vx, double vy, double vz) {
    StreamlineTracer t;
    t.dims = {4, 4, 4};
    t.bounds = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    for (int k = 0; k < 64; ++k) t.velocity_field.insert(t.velocity_field.end(), {vx, vy, vz});
    return t;
}

static void streamline_uniform_field() {
    const StreamlineTracer t = uniform(1.0, 0.0, 0.0);
    const Streamline s = t.trace({0.0, 0.5, 0.5});
    // Points are flat triples, so 513 points are 1539 doubles: the seed plus 512 steps of 0.01,
    // giving 5.12.
    check(s.points.size() == 3 * 513, "513 points, the step limit");
    check(std::fabs(s.arc_length - 5.12) < 1e-12, "arc length 512 × 0.01");
    bool steady = true;
    // From x = 0, the line passes x = 1 after 100 steps, so most of these steps lie outside the
    // bounds.
    for (std::size_t i = 1; i < 513; ++i) {
        // The tolerance allows for rounding, since each x comes from repeated additions of 0.01.
        steady &= std::fabs(s.points[3 * i] - s.points[3 * (i - 1)] - 0.01) < 1e-13;
        steady &= s.points[3 * i + 1] == 0.5 && s.points[3 * i + 2] == 0.5;
    }
    check(steady, "every step advances 0.01 along x, leaving the box without stopping");
}

static void streamline_stops_in_still_cell() {
    const StreamlineTracer t = uniform(0.0, 0.0, 0.0);
    const Streamline s = t.trace({0.3, 0.3, 0.3});
    // Six doubles are two points.
    check(s.points.size() == 6 && s.arc_length == 0.0, "zero field: the seed twice, arc length 0");
    check(s.points[0] == 0.3 && s.points[3] == 0.3, "both points are the seed");

    // The field is 1 in the first x half and 0 in the second: the line stops
    // once it enters the still cells.
    StreamlineTracer h;
    // Two grid points along x: the first carries velocity (1, 0, 0) and the second zero.
    h.dims = {2, 1, 1};
    h.bounds = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    h.velocity_field = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const Streamline c = h.trace({0.4, 0.5, 0.5});
    const std::size_t n = c.points.size() / 3;
    // More than two points rules out the immediate stop seen in the zero field. Fewer than 20
    // means the line stopped long before the 513-point limit.
    check(n > 2 && n < 20, "the trace stops inside the still half");
    check(c.points[3 * (n - 1)] >= 0.5 && c.points[3 * (n - 2)] < 0.5, "it stops at the first still point");
}

static void stress_output() {
    StressVisualizer v{
        {StressTensor{10, 30, 20, 5, 0, 0}, StressTensor{3, 1, 2, 0, 0, 0}, StressTensor{1, 2, 3, 0, 0, 0}}};
    const auto o = v.compute(0);
    check(o.has_value(), "tensor 0 exists");
    check(o->principal_values == std::array<double, 3>{30, 20, 10}, "principal values sorted");
    check(o->mohr_centers == std::array<double, 3>{25, 15, 20}, "Mohr centres");
    check(o->mohr_radii == std::array<double, 3>{5, 5, 10}, "Mohr radii");
    check(o->von_mises == StressTensor{10, 30, 20, 5, 0, 0}.von_mises() && o->hydrostatic == 20.0,
          "von Mises with shear, hydrostatic");
    check(o->principal_directions[0] == std::array<double, 3>{1, 0, 0} &&
              o->principal_directions[1] == std::array<double, 3>{0, 1, 0} &&
              o->principal_directions[2] == std::array<double, 3>{0, 0, 1},
          "principal directions are the axes");
    check(v.compute(1)->principal_values == std::array<double, 3>{3, 2, 1}, "s33 between");
    check(v.compute(2)->principal_values == std::array<double, 3>{3, 2, 1}, "s33 above both");
    // Valid indices are 0 to 2.
    check(!v.compute(3).has_value(), "index equal to the count gives nothing");
}

static void particles_and_transfer() {
    // Seven numbers give two particles, since the seventh does not make a full triple.
    ParticleRenderer p({0, 0, 0, 1, 1, 1, 9});
    check(p.particle_count() == 2 && p.radii == std::vector<double>{0.05, 0.05}, "two particles, radii 0.05");
    // Each particle takes four RGBA values.
    check(p.colors.size() == 8 && p.colors[0] == 0.8 && p.colors[1] == 0.4 && p.colors[2] == 0.1 && p.colors[3] == 1.0,
          "eight colour values, orange");
    p.set_uniform_radius(0.2);
    check(p.radii == std::vector<double>{0.2, 0.2}, "uniform radius");

    // vmin equals vmax here, an empty range.
    const Colormap flat = Colormap::make(ColormapKind::Hot, 2.0, 2.0);
    // Only one scalar is given for the two particles.
    p.set_colors_from_scalars({100.0}, flat);
    const Rgba mid = map_color(ColormapKind::Hot, 1.0, 0.5);
    check(p.colors.size() == 8 && Rgba{p.colors[4], p.colors[5], p.colors[6], p.colors[7]} == mid,
          "flat colormap colours every particle at t = 0.5");
    const Colormap hot = Colormap::make(ColormapKind::Hot, -1.0, 1.0);
    // On the range −1 to 1, the scalar 1.0 maps to the top, which is white. The second particle's
    // missing scalar reads 0.0, the midpoint, so it matches mid.
    p.set_colors_from_scalars({1.0}, hot);
    check(Rgba{p.colors[0], p.colors[1], p.colors[2], p.colors[3]} == Rgba{1, 1, 1, 1} &&
              Rgba{p.colors[4], p.colors[5], p.colors[6], p.colors[7]} == mid,
          "missing scalars read 0.0");
    check(p.colormap.has_value() && p.colormap->vmin == -1.0, "the colormap is stored");

    const TransferFunction tf = TransferFunction::simple({0, 0, 0, 0}, {1, 1, 1, 1});
    check(tf.points.size() == 2 && tf.points[0].position == 0.0 && tf.points[1].position == 1.0 &&
              tf.points[1].color == Rgba{1, 1, 1, 1},
          "simple transfer function points");
}

static void overlay_colours() {
    DebugOverlay o;
    // pick turns an absent colour into the default and passes a given one through.
    o.primitives.emplace_back(DebugBox{{0, 0, 0}, {1, 1, 1}, o.pick(std::nullopt)});
    o.primitives.emplace_back(DebugSphere{{0, 0, 0}, 1.0, o.pick(Rgba{1, 0, 0, 1})});
    check(std::get<DebugBox>(o.primitives[0]).color == Rgba{0, 1, 0, 1}, "None draws opaque green");
    check(std::get<DebugSphere>(o.primitives[1]).color == Rgba{1, 0, 0, 1}, "a given colour is kept");
}

int main() {
    streamline_uniform_field();
    streamline_stops_in_still_cell();
    stress_output();
    particles_and_transfer();
    overlay_colours();
    // report's result becomes the process exit status.
    return report();
}
