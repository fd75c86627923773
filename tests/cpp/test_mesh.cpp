// Speed-ups of the mesh tools against their plain definitions: the close
// winding-number test, the hash-grid vertex weld and the culled implicit
// function must give exactly the plain results; marching cubes must give
// closed, consistently oriented surfaces.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "check.hpp"
#include "core/geometry/marching_cubes.hpp"
#include "core/geometry/mesh_boolean.hpp"
#include "core/geometry/point_cloud.hpp"
#include "core/geometry/winding_number.hpp"

using namespace quorvindel::geometry;
using namespace quorvindel::vec3;
using quorvindel::Vec3;

using namespace qvtest;

// Compares the stored bytes rather than using ==, so 0.0 and -0.0 count as different. A NaN
// matches another NaN only when their bits agree. Every "exact" check below depends on this.
static bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Triangle soup of a sphere of radius `r` around `c` from marching cubes.
static SimpleMesh sphere_soup(const Vec3& c, double r, std::uint64_t cells) {
    // The box reaches 1.3 r past the centre on each side, in the order x low, x high, y low, y
    // high, z low, z high. The zero level at distance r therefore lies strictly inside the grid
    // and never touches its faces.
    const std::array<double, 6> bounds{c[0] - 1.3 * r, c[0] + 1.3 * r, c[1] - 1.3 * r,
                                       c[1] + 1.3 * r, c[2] - 1.3 * r, c[2] + 1.3 * r};
    // Signed distance: negative inside the sphere and positive outside, so extracting the 0.0
    // level gives the sphere's surface.
    const MarchingCubes mc =
        MarchingCubes::from_function(cells, cells, cells, bounds, [&](const Vec3& p) { return distance(p, c) - r; });
    MarchingCubesResult res = mc.extract(0.0);
    return SimpleMesh{std::move(res.positions), std::move(res.triangles)};
}

static void winding_close_test_matches_plain_sum() {
    const SimpleMesh a = sphere_soup({0.0, 0.0, 0.0}, 1.0, 12);
    const SimpleMesh b = sphere_soup({0.6, 0.3, 0.1}, 0.8, 9);
    std::vector<Vec3> probes;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1.6, 1.6);
    for (int i = 0; i < 400; ++i) probes.push_back({u(rng), u(rng), u(rng)});
    // Points on and next to a's surface: centroids (winding near 0.5) and
    // vertices (skipped triangles), nudged by tiny amounts.
    for (const auto& t : a.triangles) {
        // The centroid is the corner sum times one third. Sphere a is centred at the origin, so
        // scaling about the origin moves the point radially: by 1 + 1e-9 it moves just outward, by
        // 1 - 1e-12 just inward.
        const Vec3 c = scale(add(add(a.vertices[t[0]], a.vertices[t[1]]), a.vertices[t[2]]), 0.3333333333333333);
        probes.push_back(c);
        probes.push_back(scale(c, 1.0 + 1e-9));
        probes.push_back(scale(c, 1.0 - 1e-12));
    }
    // Every seventh vertex gives probes lying exactly on triangle corners.
    for (std::size_t v = 0; v < a.vertices.size(); v += 7) probes.push_back(a.vertices[v]);
    // Sphere b overlaps a, so b's centroids land at scattered depths relative to a's surface.
    for (const auto& t : b.triangles)
        probes.push_back(scale(add(add(b.vertices[t[0]], b.vertices[t[1]]), b.vertices[t[2]]), 0.3333333333333333));

    const WindingField field(a);
    std::size_t mismatches = 0, inside = 0;
    for (const Vec3& p : probes) {
        // The absolute value makes the test ignore the mesh's orientation, since a reversed
        // surface gives winding -1 inside.
        const bool plain = std::fabs(field.winding_number(p)) > 0.5;
        if (field.encloses(p) != plain) ++mismatches;
        inside += plain;
    }
    check(mismatches == 0, "encloses == |winding| > 0.5 on " + std::to_string(probes.size()) + " probes");
    // This guards against a probe set that exercises only one answer.
    check(inside > 0 && inside < probes.size(), "probes on both sides");

    // Inside/outside of a closed surface.
    check(std::fabs(field.winding_number({0.0, 0.0, 0.0}) - 1.0) < 1e-9 ||
              std::fabs(field.winding_number({0.0, 0.0, 0.0}) + 1.0) < 1e-9,
          "winding number 1 inside");
    // At x = 3 the probe is two radii clear of the unit sphere.
    check(std::fabs(field.winding_number({3.0, 0.0, 0.0})) < 1e-9, "winding number 0 outside");

    // Non-finite and huge corners take the plain sum.
    SimpleMesh huge = a;
    // Squaring 1e200 overflows a double, so any squared length involving this corner becomes
    // infinite. encloses must still agree with the plain sum.
    huge.vertices[0] = {1e200, 0.0, 0.0};
    const WindingField hf(huge);
    check(hf.encloses({0.1, 0.0, 0.0}) == (std::fabs(hf.winding_number({0.1, 0.0, 0.0})) > 0.5), "huge corner");
    // Every comparison with NaN is false, so the NaN probe must come out outside.
    check(!field.encloses({NAN, 0.0, 0.0}), "NaN probe is outside");
}

// The O(V^2) weld as defined: first kept vertex closer than the tolerance.
static std::vector<std::uint64_t> plain_weld(const std::vector<Vec3>& v, double tol) {
    // kept holds one representative per output vertex in first-seen order. map[i] is the index of
    // the first representative strictly closer than tol, compared as squared lengths. A NaN never
    // compares close, so each NaN becomes its own vertex.
    std::vector<Vec3> kept;
    std::vector<std::uint64_t> map;
    for (const Vec3& p : v) {
        // The default is the index this point would receive as a new representative.
        std::uint64_t found = kept.size();
        for (std::size_t q = 0; q < kept.size(); ++q)
            if (length_squared(sub(p, kept[q])) < tol * tol) {
                found = q;
                break;
            }
        // Points are compared only with representatives, not with every earlier point. In a chain
        // a–b–c, c merges into a only if c itself lies within tol of a.
        if (found == kept.size()) kept.push_back(p);
        map.push_back(found);
    }
    return map;
}

static void weld_matches_plain_scan() {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 5);
    const double tol = 1e-9;
    // The offset of exactly tol must not merge, because the test is a strict <. Offsets on the
    // same axis with opposite signs can put two points up to 3.4e-9 apart.
    const double offsets[] = {0.0, 0.3e-9, 0.7e-9, 0.99e-9, 1.0e-9, 1.7e-9};
    std::vector<Vec3> v;
    // Clusters with chains of near neighbours, across cell borders too.
    for (int c = 0; c < 300; ++c) {
        Vec3 base{u(rng), u(rng), u(rng)};
        // Snapping x to a multiple of 2 tol lets the offsets below land on both sides of that
        // value.
        if (c % 3 == 0) base[0] = std::floor(base[0] / (2 * tol)) * (2 * tol);  // on a cell border
        for (int k = 0; k < 6; ++k) {
            Vec3 p = base;
            p[k % 3] += offsets[pick(rng)] * (k % 2 ? 1.0 : -1.0);
            v.push_back(p);
        }
    }
    // The two NaNs stay apart, while the two 1e300 points differ by exactly 0 and merge.
    v.push_back({NAN, 0.0, 0.0});
    v.push_back({NAN, 0.0, 0.0});
    v.push_back({INFINITY, 0.0, 0.0});
    v.push_back({1e300, 0.0, 0.0});
    v.push_back({1e300, 0.0, 0.0});
    v.push_back({4.5e6, 0.0, 0.0});
    v.push_back({4.5e6 + 9.3e-10, 0.0, 0.0});
    SimpleMesh m;
    m.vertices = v;
    // Each degenerate triangle {i, i, i} carries vertex i's index, so after the weld
    // triangles[i][0] reads back where vertex i went.
    for (std::size_t i = 0; i < v.size(); ++i) m.triangles.push_back({i, i, i});
    weld_vertices(m, tol);
    const std::vector<std::uint64_t> want = plain_weld(v, tol);
    bool same = true;
    for (std::size_t i = 0; i < v.size(); ++i) same = same && m.triangles[i][0] == want[i];
    check(same, "hash-grid weld == first-match scan");
    std::uint64_t kept = 0;
    // plain_weld numbers new representatives 0, 1, 2 and so on, so the highest index plus one is
    // the kept count.
    for (std::uint64_t w : want) kept = std::max(kept, w + 1);
    check(m.vertices.size() == kept, "kept vertex count");
}

// A Gaussian-weighted mean over all points of n·(q − p). It returns 1.0 when the total weight is
// below 1e-12, for example when q is far from every point.
static double plain_implicit(const std::vector<Vec3>& pts, const std::vector<Vec3>& nrm, double h, const Vec3& q) {
    double sw = 0.0, num = 0.0;
    for (std::size_t j = 0; j < pts.size(); ++j) {
        const Vec3 d = sub(q, pts[j]);
        const double w = std::exp(-length_squared(d) / (h * h));
        sw += w;
        num += w * dot(nrm[j], d);
    }
    return sw < 1e-12 ? 1.0 : num / sw;
}

static void implicit_samples_match_plain_sum() {
    std::mt19937_64 rng(11);
    std::normal_distribution<double> g(0.0, 1.0);
    struct Case {
        const char* name;
        std::vector<Vec3> pts;
    };
    std::vector<Case> cases;
    Case sphere{"sphere", {}};
    for (int i = 0; i < 600; ++i) {
        Vec3 p{g(rng), g(rng), g(rng)};
        // Normalising Gaussian vectors spreads the points uniformly over the unit sphere.
        sphere.pts.push_back(scale(p, 1.0 / length(p)));
    }
    cases.push_back(sphere);
    // Two tight clusters far apart: most weights underflow to exactly 0.
    Case clusters{"clusters", {}};
    for (int i = 0; i < 300; ++i)
        clusters.pts.push_back({(i % 2 ? 5.0 : -5.0) + 0.01 * g(rng), 0.01 * g(rng), 0.01 * g(rng)});
    cases.push_back(clusters);
    cases.push_back({"one point", {{1.0, 2.0, 3.0}}});
    // Differences between ±1e308 and a query overflow, so squared lengths reach infinity here.
    Case extreme{"huge coordinates", {{1e308, 0.0, 0.0}, {-1e308, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    cases.push_back(extreme);
    for (const Case& c : cases) {
        const std::vector<Vec3> nrm = radial_normals(c.pts);
        const double h = point_spacing(c.pts);
        Vec3 lo = c.pts[0], hi = c.pts[0];
        for (const Vec3& p : c.pts)
            for (int a = 0; a < 3; ++a) lo[a] = std::fmin(lo[a], p[a]), hi[a] = std::fmax(hi[a], p[a]);
        std::array<double, 6> bounds{};
        for (int a = 0; a < 3; ++a) {
            // The padding is 10% of the extent plus h. With a single point the extent is 0,
            // leaving a box of width 0.2 h.
            const double pad = 0.1 * ((hi[a] - lo[a]) + h);
            bounds[2 * a] = lo[a] - pad, bounds[2 * a + 1] = hi[a] + pad;
        }
        const std::uint64_t n = 13;
        // Both must produce the same sample count, order and rounding, because each sample is
        // compared bit for bit.
        const std::vector<double> got = implicit_samples(c.pts, nrm, h, bounds, n);
        const MarchingCubes plain = MarchingCubes::from_function(n, n, n, bounds, [&](const Vec3& q) {
            return plain_implicit(c.pts, nrm, h, q);
        });
        bool same = got.size() == plain.samples.size();
        for (std::size_t i = 0; same && i < got.size(); ++i) same = same_bits(got[i], plain.samples[i]);
        check(same, std::string("implicit samples bit for bit: ") + c.name);
    }
}

// Closed and consistently oriented: after welding by grid edge, every
// directed edge appears once and its reverse once.
static void marching_cubes_closed_on_random_fields() {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 40; ++trial) {
        const std::uint64_t n = 7;
        MarchingCubes mc;
        // n cells per axis means n + 1 samples per axis, with i varying fastest in the loops
        // below.
        mc.nx = mc.ny = mc.nz = n;
        mc.bounds = {0.0, 7.0, 0.0, 7.0, 0.0, 7.0};
        for (std::uint64_t k = 0; k <= n; ++k)
            for (std::uint64_t j = 0; j <= n; ++j)
                for (std::uint64_t i = 0; i <= n; ++i) {
                    // Border samples of 1.0 are positive, so the zero level cannot reach the box
                    // faces and the surface must close inside the grid.
                    const bool border = i == 0 || j == 0 || k == 0 || i == n || j == n || k == n;
                    mc.samples.push_back(border ? 1.0 : u(rng));
                }
        const MarchingCubesResult r = mc.extract(0.0);
        std::map<std::tuple<long long, long long, long long>, std::size_t> ids;
        // Coordinates are rounded to 1e-9 units so that copies of a shared edge point get one id.
        // emplace returns the existing id when the key is already present.
        auto id = [&](const Vec3& p) {
            const auto key =
                std::make_tuple(std::llround(p[0] * 1e9), std::llround(p[1] * 1e9), std::llround(p[2] * 1e9));
            return ids.emplace(key, ids.size()).first->second;
        };
        std::map<std::pair<std::size_t, std::size_t>, int> half;
        for (const auto& t : r.triangles) {
            const std::size_t v[3] = {id(r.positions[t[0]]), id(r.positions[t[1]]), id(r.positions[t[2]])};
            // Each directed edge is counted. On a closed, consistently oriented surface each one
            // occurs once and its reverse occurs once.
            for (int e = 0; e < 3; ++e) ++half[{v[e], v[(e + 1) % 3]}];
        }
        // An empty extraction counts as a failure rather than passing vacuously.
        bool closed = !r.triangles.empty();
        for (const auto& [e, count] : half) {
            auto rev = half.find({e.second, e.first});
            closed = closed && count == 1 && rev != half.end() && rev->second == 1;
        }
        // The test stops at the first failing trial and names it.
        if (!closed) {
            check(false, "random field " + std::to_string(trial) + " closed and oriented");
            return;
        }
    }
    check(true, "random fields closed and oriented");
    // A default-constructed MarchingCubes has zero cells.
    MarchingCubes empty;
    check(empty.extract(0.0).triangles.empty(), "zero cells give nothing");
}

int main() {
    winding_close_test_matches_plain_sum();
    weld_matches_plain_scan();
    implicit_samples_match_plain_sum();
    marching_cubes_closed_on_random_fields();
    return report();
}
