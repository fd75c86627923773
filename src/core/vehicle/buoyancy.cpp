/*
 * Computes buoyancy and fluid drag for spheres and boxes inside axis-aligned fluid boxes.
 * BuoyancyWorld keeps its fluids in insertion order and gives each one an id from a counter.
 * apply() checks each body against each fluid. A fluid takes part when its horizontal footprint
 * holds the body centre and submersion() reports a fraction above 0. Every fluid that takes part
 * adds to the body's force and torque, so overlapping fluids stack. compute_forces_json()
 * serialises the result of apply().
 */
#include "core/vehicle/buoyancy.hpp"

#include <algorithm>

#include "common/json_writer.hpp"
#include "common/numeric.hpp"

namespace quorvindel::vehicle {

namespace {

constexpr double kPi = 3.141592653589793;

struct Submersion {
    double volume = 0.0;
    double fraction = 0.0;
    bool touches = false;
};

// Volume and submerged fraction of a body under the free surface s. A
// fraction that comes out NaN (a NaN radius, extent or height) counts as 0, so
// the fluid is skipped.
Submersion submersion(const BuoyancyBody& body, double s) {
    // Only the vertical coordinate and the shape decide the fraction; x and z play no part here.
    const double y = body.position[1];
    Submersion out;
    if (const auto* sphere = std::get_if<SphereShape>(&body.shape)) {
        const double r = sphere->radius;
        out.volume = ((r * 4.1887902047863905) * r) * r;  // 4/3 pi r^3
        // The surface at or above the top of the body means full submersion. The surface at or
        // below the bottom returns the default: fraction 0 and touches false.
        if (s >= y + r) {
            out.fraction = 1.0;
        } else if (y - r >= s) {
            return out;
        } else {
            // Height of the submerged cap, within [0, 2r].
            double h = s - (y - r);
            if (h < 0.0) h = 0.0;
            if (h > 2.0 * r) h = 2.0 * r;
            // Volume of a spherical cap, pi h² (3r − h) / 3. For r = 1 with the surface through
            // the centre, h = 1 and cap = 2pi/3, which is half of 4pi/3, so the fraction is 0.5.
            const double cap = ((3.0 * r - h) * ((h * kPi) * h)) / 3.0;
            out.fraction = num::max_ignore_nan(0.0, cap / out.volume);
        }
    } else {
        const auto& e = std::get<BoxShape>(body.shape).half_extents;
        out.volume = ((e[0] * 8.0) * e[1]) * e[2];
        if (s >= y + e[1]) {
            out.fraction = 1.0;
        } else if (y - e[1] >= s) {
            return out;
        } else {
            // Submerged depth over the full height. For example, with half height 1 and the
            // surface 0.5 above the bottom, the fraction is 0.25.
            const double depth = num::max_ignore_nan(s - (y - e[1]), 0.0);
            out.fraction = num::max_ignore_nan(0.0, depth / (2.0 * e[1]));
        }
    }
    // Caps the fraction at 1 in case the cap and volume arithmetic round it slightly above 1.
    if (out.fraction > 1.0) out.fraction = 1.0;
    out.touches = out.fraction > 0.0;
    return out;
}

}  // namespace

std::uint32_t BuoyancyWorld::add_fluid(FluidVolume fluid) {
    fluid.id = next_id_++;  // unsigned: wraps to 0
    fluids_.push_back(fluid);
    return fluid.id;
}

void BuoyancyWorld::remove_fluid(std::uint32_t id) {
    std::erase_if(fluids_, [id](const FluidVolume& f) { return f.id == id; });
}

std::vector<std::pair<std::uint32_t, BuoyancyForce>> BuoyancyWorld::apply(
    const std::vector<BuoyancyBody>& bodies) const {
    std::vector<std::pair<std::uint32_t, BuoyancyForce>> out;
    for (const BuoyancyBody& body : bodies) {
        BuoyancyForce f;
        bool touched = false;
        const auto& p = body.position;
        const auto& v = body.velocity;
        const auto& w = body.angular_velocity;
        for (const FluidVolume& fluid : fluids_) {
            // Horizontal test on the body centre only; NaN coordinates pass.
            if (p[0] < fluid.min[0] || p[0] > fluid.max[0] || p[2] < fluid.min[2] || p[2] > fluid.max[2]) continue;
            const Submersion sub = submersion(body, fluid.surface_y);
            if (!sub.touches) continue;
            // Buoyancy at the centre plus linear drag, whatever the depth.
            f.force[1] += ((sub.volume * sub.fraction) * fluid.density) * gravity_ - v[1] * fluid.linear_drag;
            f.force[0] -= v[0] * fluid.linear_drag;
            f.force[2] -= v[2] * fluid.linear_drag;
            for (int i = 0; i < 3; ++i) f.torque[i] -= w[i] * fluid.angular_drag;
            if (sub.fraction > f.submerged_fraction) f.submerged_fraction = sub.fraction;
            touched = true;
        }
        if (touched) out.emplace_back(body.id, f);
    }
    return out;
}

std::string BuoyancyWorld::compute_forces_json(const std::vector<BuoyancyBody>& bodies) const {
    JsonWriter w;
    w.begin_array();
    for (const auto& [id, f] : apply(bodies)) {
        // Each entry is a two-element array: the body id, then the force object.
        w.begin_array().u64(id).begin_object();
        w.key("force").f64_array(f.force.data(), 3);
        w.key("torque").f64_array(f.torque.data(), 3);
        w.field_f64("submerged_fraction", f.submerged_fraction);
        w.end_object().end_array();
    }
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::vehicle
