/*
 * Computes aerodynamic force and torque for each body entry: optional bluff-body drag against the
 * wind, plus each wing's lift and drag from its rotated normal and angle of attack. Coefficients
 * come from variant curves, with tables read through a clamped piecewise-linear lookup. apply
 * returns one result per entry, and apply_json writes the same results as JSON.
 */
#include "core/vehicle/aero.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/json_writer.hpp"

namespace quorvindel::vehicle {

// Returns m transposed times a, the sum of m's rows weighted by a's components.
Vec3 local_to_world(const Mat3& m, const Vec3& a) {
    return {m[0][0] * a[0] + m[1][0] * a[1] + m[2][0] * a[2], m[0][1] * a[0] + m[1][1] * a[1] + m[2][1] * a[2],
            m[0][2] * a[0] + m[1][2] * a[1] + m[2][2] * a[2]};
}

// Piecewise-linear lookup held at the end values outside the table: points (0, 0) and (2, 10) at x
// = 0.5 give k = 1 and 0 + 10 * (0.5 / 2) = 2.5.
double interpolate_lookup(const std::vector<std::pair<double, double>>& points, double x) {
    const std::size_t n = points.size();
    if (n == 0) return 0.0;
    if (n == 1) return points[0].second;
    if (x <= points[0].first) return points[0].second;
    if (x >= points[n - 1].first) return points[n - 1].second;
    // A NaN x fails both end comparisons above, so it reaches this check and comes out as NaN.
    if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    // k = number of points with x_k <= x; kept inside [1, n-1] for a table
    // that is not ascending.
    auto it = std::partition_point(points.begin(), points.end(), [x](const auto& p) { return p.first <= x; });
    std::size_t k = static_cast<std::size_t>(it - points.begin());
    k = std::clamp<std::size_t>(k, 1, n - 1);
    const auto& [x0, y0] = points[k - 1];
    const auto& [x1, y1] = points[k];
    return y0 + (y1 - y0) * ((x - x0) / (x1 - x0));
}

// StallLift rises linearly through zero to ±cl_max at the stall angle, then continues from there
// with post_stall_slope: cl_max 1.2, stall 0.2, post slope -2 at alpha 0.3 gives 1.2 + 0.1 * (-2)
// = 1.0.
double lift_coefficient(const LiftCurve& curve, double alpha) {
    if (const auto* l = std::get_if<LinearLift>(&curve)) return l->cl_slope * alpha + l->cl0;
    if (const auto* s = std::get_if<StallLift>(&curve)) {
        if (std::fabs(alpha) < s->stall_angle) return alpha * (s->cl_max / s->stall_angle);
        const double sign = std::signbit(alpha) ? -1.0 : 1.0;
        return sign * s->cl_max + (alpha - sign * s->stall_angle) * s->post_stall_slope;
    }
    return interpolate_lookup(std::get<TableLift>(curve).points, alpha);
}

double drag_coefficient(const DragCurve& curve, double alpha) {
    if (const auto* c = std::get_if<ConstantDrag>(&curve)) return c->cd_const;
    return interpolate_lookup(std::get<TableDrag>(curve).points, alpha);
}

std::pair<Vec3, Vec3> WingSurface::compute(const Vec3& velocity, const Vec3& wind, const Mat3& rotation) const {
    const Vec3 rel{velocity[0] - wind[0], velocity[1] - wind[1], velocity[2] - wind[2]};
    const double speed = std::sqrt(rel[2] * rel[2] + (rel[1] * rel[1] + rel[0] * rel[0]));
    // Below 1e-6 relative speed both the force and the application point are zero, so the wing
    // adds no torque either.
    if (speed < 1e-6) return {Vec3{0.0, 0.0, 0.0}, Vec3{0.0, 0.0, 0.0}};
    const double inv_speed = 1.0 / speed;
    const Vec3 dir{rel[0] * inv_speed, rel[1] * inv_speed, rel[2] * inv_speed};
    const Vec3 n = local_to_world(rotation, normal_local);
    const double dot = (dir[0] * n[0] + dir[1] * n[1]) + dir[2] * n[2];
    // Explicit comparisons keep a NaN.
    double sin_alpha = -dot;
    if (sin_alpha < -1.0) sin_alpha = -1.0;
    if (sin_alpha > 1.0) sin_alpha = 1.0;
    const double alpha = std::asin(sin_alpha);
    const double cl = lift_coefficient(lift_curve, alpha);
    const double cd = drag_coefficient(drag_curve, alpha);

    // q = rho v^2 / 2; drag is negative so it points against the relative airflow.
    const double q = speed * ((air_density * 0.5) * speed);
    const double area = chord * span;
    const double drag = area * (q * (-cd));
    Vec3 lift{0.0, 0.0, 0.0};
    // Lift acts along the part of the normal perpendicular to the airflow.
    const Vec3 d{n[0] - dot * dir[0], n[1] - dot * dir[1], n[2] - dot * dir[2]};
    const double d_len = std::sqrt(d[2] * d[2] + (d[1] * d[1] + d[0] * d[0]));
    // When the normal is parallel to the airflow, d vanishes and lift stays zero rather than
    // dividing by a near-zero length.
    if (!(d_len < 1e-12)) {
        const double l = (cl * q) * area;
        const double inv_len = 1.0 / d_len;
        lift = {l * (d[0] * inv_len), l * (d[1] * inv_len), l * (d[2] * inv_len)};
    }
    const Vec3 force{drag * dir[0] + lift[0], drag * dir[1] + lift[1], drag * dir[2] + lift[2]};
    // The application point is the rotated centre offset, so torques are taken about the body's
    // own origin.
    return {force, local_to_world(rotation, center_local)};
}

// One AeroForce per entry, in entry order; bluff drag adds force only, while each wing adds its
// force and the torque r × F.
std::vector<AeroForce> AeroSystem::apply() const {
    std::vector<AeroForce> out;
    out.reserve(entries.size());
    for (const AeroEntry& e : entries) {
        AeroForce f;
        if (e.bluff_drag) {
            const BluffDrag& b = *e.bluff_drag;
            const Vec3 rel{e.velocity[0] - wind[0], e.velocity[1] - wind[1], e.velocity[2] - wind[2]};
            // -1/2 rho Cd A |v - w| (v - w)
            const double k = ((b.air_density * -0.5) * b.drag_coeff) * b.cross_section;
            const double s = std::sqrt((rel[1] * rel[1] + rel[0] * rel[0]) + rel[2] * rel[2]);
            const double sk = s * k;
            for (int i = 0; i < 3; ++i) f.force[i] += sk * rel[i];
        }
        for (const WingSurface& w : e.wings) {
            const auto [force, r] = w.compute(e.velocity, wind, e.rotation);
            for (int i = 0; i < 3; ++i) f.force[i] += force[i];
            f.torque[0] += force[2] * r[1] - force[1] * r[2];
            f.torque[1] += r[2] * force[0] - force[2] * r[0];
            f.torque[2] += r[0] * force[1] - force[0] * r[1];
        }
        out.push_back(f);
    }
    return out;
}

// A JSON array with one object per entry, holding "force" and "torque" triples in the order apply
// returns them.
std::string AeroSystem::apply_json() const {
    JsonWriter w;
    w.begin_array();
    for (const AeroForce& f : apply()) {
        w.begin_object();
        w.key("force").f64_array(f.force.data(), 3);
        w.key("torque").f64_array(f.torque.data(), 3);
        w.end_object();
    }
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::vehicle
