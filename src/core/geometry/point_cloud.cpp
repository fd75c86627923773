#include "core/geometry/point_cloud.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/geometry/marching_cubes.hpp"
#include "core/geometry/spatial_hash.hpp"

namespace quorvindel::geometry {

using vec3::add;
using vec3::length;
using vec3::length_squared;
using vec3::sub;

std::vector<Vec3> radial_normals(const std::vector<Vec3>& points) {
    if (points.empty()) return {};
    Vec3 c{0.0, 0.0, 0.0};
    for (const Vec3& p : points) c = add(c, p);
    const double n = static_cast<double>(points.size());
    c = {c[0] / n, c[1] / n, c[2] / n};
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) {
        const Vec3 d = sub(p, c);
        const double len = length(d);
        out.push_back(len < 1e-15 ? Vec3{0.0, 0.0, 0.0} : Vec3{d[0] / len, d[1] / len, d[2] / len});
    }
    return out;
}

void PointCloud::simplify(double voxel_size) {
    std::unordered_map<CellKey, bool, CellKeyHash> seen;
    std::vector<Vec3> kept;
    for (const Vec3& p : points) {
        const CellKey key{num::saturating_cast<std::int64_t>(std::floor(p[0] / voxel_size)),
                          num::saturating_cast<std::int64_t>(std::floor(p[1] / voxel_size)),
                          num::saturating_cast<std::int64_t>(std::floor(p[2] / voxel_size))};
        if (seen.emplace(key, true).second) kept.push_back(p);
    }
    points = std::move(kept);
    normals.clear();
}

double point_spacing(const std::vector<Vec3>& points) {
    const std::size_t n = points.size();
    const std::size_t probes = std::min<std::size_t>(n, 100);
    double sum = 0.0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < probes; ++i) {
        double best = std::numeric_limits<double>::max();
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const double d2 = length_squared(sub(points[i], points[j]));
            if (d2 < best) best = d2;
        }
        if (best > 0.0 && std::isfinite(best)) {
            sum += std::sqrt(best);
            ++counted;
        }
    }
    if (counted == 0) return 0.1;
    const double h = sum / static_cast<double>(counted);
    return h > 1e-12 ? h : 0.1;
}

namespace {

// exp(x) is exactly 0 for x < ln(2^-1075) = -745.13...; such a point adds +0
// to the weight sum and +-0 to the numerator, which changes neither (the
// numerator, summed from +0, is never -0).
constexpr double kExpUnderflow = -746.0;

struct Candidates {
    std::vector<double> px, py, pz, nx, ny, nz;
    void clear() { px.clear(), py.clear(), pz.clear(), nx.clear(), ny.clear(), nz.clear(); }
    void push(const Vec3& p, const Vec3& n) {
        px.push_back(p[0]), py.push_back(p[1]), pz.push_back(p[2]);
        nx.push_back(n[0]), ny.push_back(n[1]), nz.push_back(n[2]);
    }
};

// f(q) over the candidates in their (ascending) order.
double implicit_value(const Candidates& c, const Vec3& q, double h2) {
    double sw = 0.0;
    double num = 0.0;
    const std::size_t m = c.px.size();
    for (std::size_t j = 0; j < m; ++j) {
        const double dx = q[0] - c.px[j];
        const double dy = q[1] - c.py[j];
        const double dz = q[2] - c.pz[j];
        const double w = std::exp(-((dx * dx + dy * dy) + dz * dz) / h2);
        sw += w;
        num += w * ((c.nx[j] * dx + c.ny[j] * dy) + c.nz[j] * dz);
    }
    return sw < 1e-12 ? 1.0 : num / sw;
}

// The same value, passing over the points whose weight is exactly 0: first
// those with d^2 > 746.5 h^2 (then d^2 / h^2 > 746 despite rounding), found
// without branches since the candidates lie in no spatial order, then any
// other whose exponent is below -746. `near` is scratch space.
double implicit_value_skipping(const Candidates& c, const Vec3& q, double h2, std::vector<std::size_t>& near) {
    const double far2 = 746.5 * h2;
    const std::size_t m = c.px.size();
    near.resize(m);
    std::size_t kept = 0;
    for (std::size_t j = 0; j < m; ++j) {
        const double dx = q[0] - c.px[j];
        const double dy = q[1] - c.py[j];
        const double dz = q[2] - c.pz[j];
        near[kept] = j;
        kept += ((dx * dx + dy * dy) + dz * dz) <= far2 ? 1 : 0;
    }
    double sw = 0.0;
    double num = 0.0;
    for (std::size_t t = 0; t < kept; ++t) {
        const std::size_t j = near[t];
        const double dx = q[0] - c.px[j];
        const double dy = q[1] - c.py[j];
        const double dz = q[2] - c.pz[j];
        const double x = -((dx * dx + dy * dy) + dz * dz) / h2;
        if (x < kExpUnderflow) continue;
        const double w = std::exp(x);
        sw += w;
        num += w * ((c.nx[j] * dx + c.ny[j] * dy) + c.nz[j] * dz);
    }
    return sw < 1e-12 ? 1.0 : num / sw;
}

// True when every coordinate is finite and at most `limit` in magnitude.
bool all_within(const std::vector<Vec3>& v, double limit) {
    for (const Vec3& p : v)
        for (double c : p)
            if (!(std::fabs(c) <= limit)) return false;
    return true;
}

}  // namespace

std::vector<double> implicit_samples(const std::vector<Vec3>& points, const std::vector<Vec3>& normals, double h,
                                     const std::array<double, 6>& bounds, std::uint64_t n) {
    const std::size_t count = std::min(points.size(), normals.size());
    const std::size_t side = static_cast<std::size_t>(n) + 1;
    std::vector<double> samples(MarchingCubes::sample_count(n, n, n));
    const double h2 = h * h;
    MarchingCubes grid;
    grid.nx = grid.ny = grid.nz = n;
    grid.bounds = bounds;
    const std::array<double, 3> d = grid.spacing();

    std::vector<Vec3> pts(points.begin(), points.begin() + count);
    std::vector<Vec3> nrm(normals.begin(), normals.begin() + count);
    // Skipping underflowed weights is exact only while every difference
    // q - p and every n . (q - p) stays finite (otherwise 0 * inf = NaN would
    // have reached the sums): coordinates up to 1e307, normals up to unit size.
    bool bounded = all_within(pts, 1e307) && all_within(nrm, 1.5) && std::isfinite(h2) && h2 > 0.0;
    for (double b : bounds) bounded = bounded && std::fabs(b) <= 1e307;
    for (double s : d) bounded = bounded && std::isfinite(s);

    Candidates cand;
    if (!bounded) {
        // Extreme data: every point at every grid point, as defined.
        for (std::size_t j = 0; j < count; ++j) cand.push(pts[j], nrm[j]);
        std::size_t s = 0;
        for (std::size_t k = 0; k < side; ++k) {
            poll_interrupt(work_product(side * side, count + 1));
            for (std::size_t jj = 0; jj < side; ++jj)
                for (std::size_t i = 0; i < side; ++i)
                    samples[s++] = implicit_value(cand, MarchingCubes::grid_point(bounds, d, i, jj, k), h2);
        }
        return samples;
    }

    // Blocks of grid points; each gathers, in ascending order, the points
    // that may have a non-zero weight at one of its grid points: those within
    // sqrt(747) h of the block's box (747 > 746 leaves room for rounding).
    // Ctrl-C ends the call between two blocks (or planes above).
    constexpr std::size_t kBlock = 4;
    std::vector<std::size_t> near;
    const double reach2 = 747.0 * h2;
    for (std::size_t bk = 0; bk < side; bk += kBlock)
        for (std::size_t bj = 0; bj < side; bj += kBlock)
            for (std::size_t bi = 0; bi < side; bi += kBlock) {
                poll_interrupt(work_product(cand.px.size() + 1, kBlock * kBlock * kBlock) + count);
                const std::size_t ei = std::min(bi + kBlock, side), ej = std::min(bj + kBlock, side),
                                  ek = std::min(bk + kBlock, side);
                const Vec3 lo = MarchingCubes::grid_point(bounds, d, bi, bj, bk);
                const Vec3 hi = MarchingCubes::grid_point(bounds, d, ei - 1, ej - 1, ek - 1);
                cand.clear();
                for (std::size_t j = 0; j < count; ++j) {
                    const Vec3& p = pts[j];
                    double d2 = 0.0;
                    for (int a = 0; a < 3; ++a) {
                        const double below = lo[a] - p[a];
                        const double above = p[a] - hi[a];
                        const double gap = below > 0.0 ? below : (above > 0.0 ? above : 0.0);
                        d2 += gap * gap;
                    }
                    if (d2 <= reach2) cand.push(p, nrm[j]);
                }
                for (std::size_t k = bk; k < ek; ++k)
                    for (std::size_t jj = bj; jj < ej; ++jj)
                        for (std::size_t i = bi; i < ei; ++i)
                            samples[i + side * (jj + side * k)] =
                                implicit_value_skipping(cand, MarchingCubes::grid_point(bounds, d, i, jj, k), h2, near);
            }
    return samples;
}

TriangleMesh PointCloud::reconstruct(std::uint64_t resolution) const {
    if (points.empty()) return TriangleMesh{};
    const std::vector<Vec3> nrm = normals.size() == points.size() ? normals : radial_normals(points);
    const double h = point_spacing(points);

    Vec3 lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity()};
    Vec3 hi{-lo[0], -lo[1], -lo[2]};
    for (const Vec3& p : points)
        for (int a = 0; a < 3; ++a) {
            lo[a] = num::min_ignore_nan(lo[a], p[a]);
            hi[a] = num::max_ignore_nan(hi[a], p[a]);
        }
    std::array<double, 6> bounds{};
    for (int a = 0; a < 3; ++a) {
        const double pad = 0.1 * ((hi[a] - lo[a]) + h);
        bounds[2 * a] = lo[a] - pad;
        bounds[2 * a + 1] = hi[a] + pad;
    }

    const std::uint64_t r = std::clamp<std::uint64_t>(resolution, 4, 128);
    MarchingCubes mc;
    mc.nx = mc.ny = mc.nz = r;
    mc.bounds = bounds;
    mc.samples = implicit_samples(points, nrm, h, bounds, r);
    MarchingCubesResult res = mc.extract(0.0);
    return simple_to_py(SimpleMesh{std::move(res.positions), std::move(res.triangles)});
}

}  // namespace quorvindel::geometry
