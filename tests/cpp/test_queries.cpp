// QueryWorld paths the Python face cannot reach: capsule entries and the
// query filter (exclusions, sleeping entries, ray distance limit).
#include <cmath>
#include <cstdio>
#include <string>

#include "check.hpp"
#include "core/queries/query_world.hpp"

using namespace quorvindel::queries;
using quorvindel::Vec3;

using namespace qvtest;

// The absolute tolerance absorbs rounding in the square-root cases.
static bool near(double a, double b) { return std::fabs(a - b) < 1e-12; }
static bool vec_near(const Vec3& a, const Vec3& b) { return near(a[0], b[0]) && near(a[1], b[1]) && near(a[2], b[2]); }

static QueryShape capsule(const Vec3& a, const Vec3& b, double r) { return QueryShape{CapsuleShape{a, b, r}}; }

// Vertical capsule from (0, 0, 0) to (0, 2, 0), radius 1.
static void capsule_rays() {
    // For the side row, the ray from x = -5 meets the surface at x = -1, so t = 4 with normal -x.
    // The b-cap row grazes the top of the end sphere at (0, 3, 0), t = 5.
    const QueryShape cap = capsule({0, 0, 0}, {0, 2, 0}, 1.0);
    const struct {
        const char* name;
        Vec3 origin, direction;
        double t;
        Vec3 normal;
    } rows[] = {
        {"side", {-5, 1, 0}, {1, 0, 0}, 4.0, {-1, 0, 0}},
        {"end cap a along the axis", {0, -5, 0}, {0, 1, 0}, 4.0, {0, -1, 0}},
        {"end cap b beyond the side", {-5, 3, 0}, {1, 0, 0}, 5.0, {0, 1, 0}},
        // No side hit from inside the cylinder part: the far side of end b.
        {"inside the cylinder", {0, 1.5, 0}, {1, 0, 0}, std::sqrt(3.0) / 2, {std::sqrt(3.0) / 2, -0.5, 0}},
    };
    // The inside row expects the far side of end b: (√3/2, 1.5, 0) lies exactly 1 from (0, 2, 0).
    for (const auto& row : rows) {
        const auto hit = cap.ray_intersect({row.origin, row.direction});
        check(hit && near(hit->t, row.t) && vec_near(hit->normal, row.normal), std::string("capsule ray: ") + row.name);
    }
    // Both rays must report no hit: one faces away, and the other has a zero direction.
    check(!cap.ray_intersect({{-5, 1, 0}, {-1, 0, 0}}), "capsule ray pointing away misses");
    check(!cap.ray_intersect({{-5, 1, 0}, {0, 0, 0}}), "capsule ray with zero direction misses");

    // A capsule with coincident ends is its end sphere.
    const auto hit = capsule({1, 0, 0}, {1, 0, 0}, 0.5).ray_intersect({{-5, 0, 0}, {1, 0, 0}});
    // The sphere is centred at x = 1 with radius 0.5, so the ray from x = -5 meets it at x = 0.5,
    // giving t = 5.5.
    check(hit && near(hit->t, 5.5) && vec_near(hit->normal, {-1, 0, 0}), "degenerate capsule ray");
}

static void capsule_distance_and_bounds() {
    const QueryShape cap = capsule({0, 0, 0}, {0, 2, 0}, 0.5);
    // The point is 3 from the axis, minus radius 0.5, giving 2.5 and a square of 6.25. Every value
    // is exact in binary, so == is used.
    check(cap.distance_sq_to_point({3, 1, 0}) == 6.25, "capsule distance from the side");
    check(cap.distance_sq_to_point({0, 5, 0}) == 6.25, "capsule distance beyond end b");
    check(cap.distance_sq_to_point({0, -3, 0}) == 6.25, "capsule distance beyond end a");
    // A point inside gives zero, not a negative value.
    check(cap.distance_sq_to_point({0.1, 1, 0}) == 0.0, "capsule distance inside is zero");
    check(capsule({0, 0, 0}, {0, 0, 0}, 0.5).distance_sq_to_point({3, 0, 0}) == 6.25, "degenerate capsule distance");

    // The box spans the two ends, grown by r on every axis. For z, min(0, -1) - 0.5 gives -1.5.
    const auto [lo, hi] = capsule({0, 0, 0}, {1, 2, -1}, 0.5).bounds();
    check(lo == Vec3{-0.5, -0.5, -1.5} && hi == Vec3{1.5, 2.5, 0.5}, "capsule bounds");

    QueryWorld w;
    w.add_capsule(4, {0, 0, 0}, {1, 2, -1}, 0.5, false);
    const QueryFilter all{};
    // Boxes that only touch at the corner (1.5, 2.5, 0.5) count as overlapping; moving the low x
    // to 1.6 separates them.
    check(w.overlap_aabb({1.5, 2.5, 0.5}, {3, 3, 3}, all).size() == 1, "capsule bounds touching a box overlap");
    check(w.overlap_aabb({1.6, 2.5, 0.5}, {3, 3, 3}, all).empty(), "capsule bounds apart from a box");
    const auto nearest = w.k_nearest({0, -3, 0}, 1, all);
    // k_nearest reports the plain distance, here 3 - 0.5 = 2.5, not its square.
    check(nearest.size() == 1 && nearest[0].first == 4 && nearest[0].second == 2.5, "capsule k-nearest distance");
    const auto hits = w.raycast_all({{0, -5, 0}, {0, 1, 0}}, all);
    // The ray going up from y = -5 meets the bottom of end a's sphere at y = -0.5, so t = 4.5.
    check(hits.size() == 1 && hits[0].body_index == 4 && near(hits[0].t, 4.5), "capsule in raycast_all");
}

static void filters() {
    QueryWorld w;
    // Along the ray below, the sphere is hit at t = 4 and box 8 at t = 7. The box is the entry the
    // awake filter later drops.
    w.add_sphere(7, {0, 0, 0}, 1.0, false);
    w.add_aabb(8, {2, -1, -1}, {3, 1, 1}, true);
    const Ray ray{{-5, 0, 0}, {1, 0, 0}};

    QueryFilter limit{};
    limit.max_distance = 4.0;
    // max_distance is inclusive: the sphere hit at t = 4.0 survives a limit of 4.0 but not 3.9.
    check(w.raycast(ray, limit) && w.raycast(ray, limit)->t == 4.0, "a hit at exactly max_distance is kept");
    limit.max_distance = 3.9;
    check(!w.raycast(ray, limit) && w.raycast_all(ray, limit).empty(), "hits beyond max_distance are dropped");
    limit.max_distance = 7.0;
    check(w.raycast_all(ray, limit).size() == 2, "max_distance 7 keeps both hits");

    QueryFilter exclude{};
    exclude.exclude = {7};
    const auto hit = w.raycast(ray, exclude);
    // With sphere 7 excluded, the first hit becomes box 8's face at x = 2.
    check(hit && hit->body_index == 8 && hit->t == 7.0, "excluded body is skipped by raycast");
    check(w.overlap_sphere({0, 0, 0}, 10.0, exclude) == std::vector<std::uint64_t>{8}, "exclusion in overlap_sphere");
    check(w.overlap_aabb({-10, -10, -10}, {10, 10, 10}, exclude) == std::vector<std::uint64_t>{8},
          "exclusion in overlap_aabb");

    QueryFilter awake{};
    awake.include_sleeping = false;
    // With include_sleeping false, box 8 is dropped and only sphere 7 remains.
    check(w.raycast_all(ray, awake).size() == 1, "sleeping entries skipped by raycast_all");
    const auto k = w.k_nearest({0, 0, 0}, 5, awake);
    check(k.size() == 1 && k[0].first == 7, "sleeping entries skipped by k_nearest");
}

int main() {
    capsule_rays();
    capsule_distance_and_bounds();
    filters();
    return report();
}
