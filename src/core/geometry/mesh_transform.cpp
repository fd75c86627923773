/*
 * Transforms points and meshes by scale, then Rodrigues rotation, then translation, and measures
 * triangle shape. apply_to_mesh normalises the axis and computes cos and sin once for all
 * vertices, while apply_point does so on each call. MeshQuality::compute fills four arrays with
 * one entry per triangle position. worst_elements and mean_aspect_ratio read only aspect_ratios
 * and skip non-finite entries.
 */
#include "core/geometry/mesh_transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/numeric.hpp"

namespace quorvindel::geometry {

using vec3::add;
using vec3::cross;
using vec3::dot;
using vec3::length;
using vec3::normalized_or_zero;
using vec3::sub;

Vec3 GeometryTransform::apply(const Vec3& p, const Vec3& k, double c, double s) const {
    const Vec3 q = {scale * p[0], scale * p[1], scale * p[2]};
    // Rodrigues: r = c q + s (k x q) + (1 - c)(k . q) k
    const Vec3 kxq = cross(k, q);
    const double f = (1.0 - c) * dot(k, q);
    const Vec3 r = {c * q[0] + s * kxq[0] + f * k[0], c * q[1] + s * kxq[1] + f * k[1],
                    c * q[2] + s * kxq[2] + f * k[2]};
    return add(r, translation);
}

Vec3 GeometryTransform::apply_point(const Vec3& p) const {
    // With a zero axis, k is zero and the rotation reduces to r = cos(angle) q; angle pi then
    // negates the point.
    return apply(p, normalized_or_zero(axis, 1e-15), std::cos(angle), std::sin(angle));
}

void GeometryTransform::apply_to_mesh(TriangleMesh& mesh) const {
    const Vec3 k = normalized_or_zero(axis, 1e-15);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (Vec3& v : mesh.vertices) v = apply(v, k, c, s);
    // Normals are recomputed because moving the vertices changes them.
    mesh.compute_normals();
}

MeshQuality MeshQuality::compute(const TriangleMesh& mesh) {
    MeshQuality q;
    const std::size_t tris = mesh.triangle_count();
    q.aspect_ratios.reserve(tris);
    q.jacobians.reserve(tris);
    q.skewness.reserve(tris);
    q.areas.reserve(tris);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kThirdPi = 1.0471975511965976;
    for (std::size_t t = 0; t < tris; ++t) {
        // A triangle naming a missing vertex still gets an entry, so all four arrays stay aligned
        // with triangle positions.
        if (!mesh.triangle_valid(t)) {
            q.aspect_ratios.push_back(kNaN);
            q.jacobians.push_back(kNaN);
            q.skewness.push_back(kNaN);
            q.areas.push_back(0.0);
            continue;
        }
        const Vec3& v0 = mesh.vertices[mesh.indices[3 * t]];
        const Vec3& v1 = mesh.vertices[mesh.indices[3 * t + 1]];
        const Vec3& v2 = mesh.vertices[mesh.indices[3 * t + 2]];
        const Vec3 e1 = sub(v1, v0);
        const Vec3 e2 = sub(v2, v0);
        const Vec3 n = cross(e1, e2);
        const double n_len = length(n);
        const double area = 0.5 * n_len;

        const double l1 = length(e1);
        const double l2 = length(e2);
        const double l3 = length(sub(v2, v1));
        const double perimeter = l1 + l2 + l3;
        // r is the inradius, area divided by half the perimeter.
        const double r = perimeter > 0.0 ? 2.0 * area / perimeter : 0.0;
        // 2 sqrt(3): an equilateral triangle has aspect ratio 1.
        const double longest = num::max_ignore_nan(num::max_ignore_nan(l1, l2), l3);
        // For an equilateral triangle of side 1, area is sqrt(3)/4 and r is sqrt(3)/6, so 2
        // sqrt(3) r = 1 and the aspect ratio is 1. A zero-area triangle gets the largest finite
        // double, which worst_elements ranks first and the mean includes.
        const double aspect = r > 0.0 ? longest / (r * 3.4641016151377544) : std::numeric_limits<double>::max();

        double jacobian = 0.0;
        // n dotted with its own unit vector is the length of n, twice the area; it stays 0 when
        // that length is below 1e-15.
        if (!(n_len < 1e-15)) jacobian = dot(n, Vec3{n[0] / n_len, n[1] / n_len, n[2] / n_len});

        const double ll = l1 * l2;
        // The angle is taken at v0 between its two edges, clamped so acos never receives a
        // rounding overshoot.
        double cos_theta = ll > 0.0 ? dot(e1, e2) / ll : 0.0;
        if (cos_theta < -1.0) cos_theta = -1.0;
        if (cos_theta > 1.0) cos_theta = 1.0;
        const double theta = std::acos(cos_theta);
        // E.g. a right angle at v0 gives (pi/2 - pi/3) / (pi/3) = 0.5; the result is capped at 1,
        // and NaN becomes 1.
        double skew = std::fabs(theta - kThirdPi) / kThirdPi;
        skew = std::isnan(skew) ? 1.0 : std::min(skew, 1.0);

        q.aspect_ratios.push_back(aspect);
        q.jacobians.push_back(jacobian);
        q.skewness.push_back(skew);
        q.areas.push_back(area);
    }
    return q;
}

std::vector<std::uint64_t> MeshQuality::worst_elements(std::uint64_t n) const {
    std::vector<std::pair<double, std::uint64_t>> finite;
    for (std::size_t i = 0; i < aspect_ratios.size(); ++i)
        if (std::isfinite(aspect_ratios[i])) finite.emplace_back(aspect_ratios[i], i);
    // A stable descending sort keeps equal ratios in ascending position.
    std::stable_sort(finite.begin(), finite.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // An n larger than the number of finite ratios returns all of them.
    const std::size_t count = n < finite.size() ? static_cast<std::size_t>(n) : finite.size();
    std::vector<std::uint64_t> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(finite[i].second);
    return out;
}

double MeshQuality::mean_aspect_ratio() const {
    double sum = 0.0;
    std::size_t count = 0;
    for (double a : aspect_ratios)
        if (std::isfinite(a)) {
            sum += a;
            ++count;
        }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

}  // namespace quorvindel::geometry
