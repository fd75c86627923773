/*
 * Answers ray, overlap and nearest-body queries over QueryWorld's entries by scanning the whole
 * list in insertion order, testing each entry against the QueryFilter before its shape. Each
 * QueryShape dispatches on its variant to sphere, box or capsule code for ray hits, surface
 * distance and bounds. raycast keeps the smallest t, raycast_all sorts every hit by t,
 * overlap_aabb compares bounds, overlap_sphere and k_nearest use surface distance. Results leave
 * as caller-chosen body indices, and the JSON helpers write hits and nearest pairs in the writer's
 * plain number form.
 */
#include "core/queries/query_world.hpp"

#include <algorithm>
#include <cmath>

#include "common/json_writer.hpp"
#include "core/queries/k_smallest.hpp"

namespace quorvindel::queries {

using vec3::add;
using vec3::distance;
using vec3::distance_squared;
using vec3::dot;
using vec3::length;
using vec3::normalized_or_zero;
using vec3::scale;
using vec3::sub;

namespace {

Vec3 point_at(const Ray& ray, double t) { return add(ray.origin, scale(ray.direction, t)); }

// Slab test; an origin inside the box hits at t = 0 with a zero normal.
std::optional<ShapeHit> ray_aabb(const Ray& ray, const AabbShape& box) {
    // tmin starts at 0 so slab entries behind the origin never count; tmax starts at the largest
    // finite double.
    double tmin = 0.0, tmax = kMaxFinite;
    Vec3 normal{0.0, 0.0, 0.0};
    for (int axis = 0; axis < 3; ++axis) {
        const double d = ray.direction[axis];
        // A near-parallel axis gets an infinite inverse: an origin strictly between the planes
        // gives times -inf and +inf that leave the interval unchanged, while one outside gives two
        // infinities of one sign that empty it.
        const double inv = std::fabs(d) < 1e-12 ? INFINITY : 1.0 / d;
        const double t1 = (box.min[axis] - ray.origin[axis]) * inv;
        const double t2 = (box.max[axis] - ray.origin[axis]) * inv;
        double near, far, sign;
        // The normal points against the ray on the entry face: a ray along +x from x = -5 into a
        // box spanning x 0..1 gives t1 = 5, t2 = 6, so near is 5 and the normal is (-1, 0, 0).
        if (t2 > t1) {
            near = t1, far = t2, sign = -1.0;
        } else {  // also when either is NaN
            near = t2, far = t1, sign = 1.0;
        }
        // Only a strictly later entry replaces tmin, so equal entry times keep the normal of the
        // lower axis.
        if (near > tmin) {
            tmin = near;
            normal = {0.0, 0.0, 0.0};
            normal[axis] = sign;
        }
        tmax = std::fmin(tmax, far);  // a NaN far leaves tmax as it is
        if (tmin > tmax) return std::nullopt;
    }
    return ShapeHit{tmin, normal};
}

std::optional<ShapeHit> ray_capsule(const Ray& ray, const CapsuleShape& cap) {
    const Vec3 ab = sub(cap.b, cap.a);
    const double len = length(ab);
    if (len < 1e-12) return ray_sphere_intersect(ray, cap.a, cap.radius);
    const Vec3 u = scale(ab, 1.0 / len);
    const Vec3 oa = sub(ray.origin, cap.a);
    // The ray is split into parts along the unit axis u (po, pd) and across it (o_perp, d_perp),
    // so the side test becomes a circle test on the perpendicular parts.
    const double po = dot(oa, u);
    const double pd = dot(ray.direction, u);
    const Vec3 d_perp = sub(ray.direction, scale(u, pd));
    const Vec3 o_perp = sub(oa, scale(u, po));

    double best = kMaxFinite;
    Vec3 normal{0.0, 0.0, 0.0};
    // Cylinder side: only the nearer root, so an origin inside the cylinder
    // part gets no side hit.
    const double a = dot(d_perp, d_perp);
    if (a > 1e-12) {
        const double hb = dot(o_perp, d_perp);
        const double cc = dot(o_perp, o_perp) - cap.radius * cap.radius;
        // Quarter discriminant of a·t² + 2·hb·t + cc = 0, whose roots are (-hb ± sqrt(disc)) / a.
        const double disc = hb * hb - a * cc;
        if (disc >= 0.0) {
            const double t = (-hb - std::sqrt(disc)) / a;
            const double s = po + pd * t;
            // s is the hit's coordinate along the axis; outside 0..len the side does not exist
            // there, and the end spheres decide instead.
            if (t >= 0.0 && s >= 0.0 && s <= len) {
                best = t;
                // The side normal runs from the axis point at s to the hit point.
                normal = normalized_or_zero(sub(point_at(ray, t), add(cap.a, scale(u, s))), 1e-12);
            }
        }
    }
    // The end spheres stand for the caps; one replaces the side hit only when strictly nearer.
    for (const Vec3* end : {&cap.a, &cap.b}) {
        const auto hit = ray_sphere_intersect(ray, *end, cap.radius);
        if (hit && hit->t >= 0.0 && hit->t < best) {
            best = hit->t;
            normal = hit->normal;
        }
    }
    // best still at kMaxFinite means neither the side nor either end sphere was hit.
    if (best < kMaxFinite) return ShapeHit{best, normal};
    return std::nullopt;
}

// Distance from a sphere surface, limited at zero inside it (a query ball
// inside a body sphere overlaps it); NaN stays NaN.
double outside_distance(double center_distance, double radius) {
    // For example a centre distance of 3 with radius 5 gives 0, and 7 gives 2.
    const double d = center_distance - radius;
    return d < 0.0 ? 0.0 : d;
}

}  // namespace

Vec3 normalized_direction(const Vec3& d) { return normalized_or_zero(d, 1e-12); }

std::optional<ShapeHit> ray_sphere_intersect(const Ray& ray, const Vec3& center, double radius) {
    const Vec3 oc = sub(ray.origin, center);
    const double a = dot(ray.direction, ray.direction);
    const double b = 2.0 * dot(oc, ray.direction);
    const double cc = dot(oc, oc) - radius * radius;
    const double disc = b * b - 4.0 * a * cc;
    if (disc < 0.0) return std::nullopt;
    const double root = std::sqrt(disc);
    double t;
    // With a positive a, t0 is the nearer root, taken whenever it is not behind the origin.
    const double t0 = (-b - root) / (2.0 * a);
    if (t0 >= 0.0) {
        t = t0;
    } else {
        // An origin inside the sphere hits the far side; NaN (zero direction)
        // fails both tests.
        const double t1 = (root - b) / (2.0 * a);
        if (!(t1 >= 0.0)) return std::nullopt;
        t = t1;
    }
    // The normal runs from the centre to the hit point.
    return ShapeHit{t, normalized_or_zero(sub(point_at(ray, t), center), 1e-12)};
}

std::optional<ShapeHit> QueryShape::ray_intersect(const Ray& ray) const {
    // The capsule is reached as the only alternative left after sphere and box.
    if (const auto* s = std::get_if<SphereShape>(&geometry)) return ray_sphere_intersect(ray, s->center, s->radius);
    if (const auto* b = std::get_if<AabbShape>(&geometry)) return ray_aabb(ray, *b);
    return ray_capsule(ray, std::get<CapsuleShape>(geometry));
}

double QueryShape::distance_sq_to_point(const Vec3& p) const {
    if (const auto* s = std::get_if<SphereShape>(&geometry)) {
        const double d = outside_distance(distance(p, s->center), s->radius);
        return d * d;
    }
    if (const auto* b = std::get_if<AabbShape>(&geometry)) {
        Vec3 q;
        // Clamping each axis gives the box point closest to p; a p inside the box is its own
        // closest point, so the distance is 0.
        for (int i = 0; i < 3; ++i) q[i] = std::fmin(std::fmax(p[i], b->min[i]), b->max[i]);
        return distance_squared(p, q);
    }
    const auto& c = std::get<CapsuleShape>(geometry);
    const Vec3 ab = sub(c.b, c.a);
    const double len_sq = dot(ab, ab);
    double s = 0.0;
    // s is p's projection on the segment clamped to 0..1; a segment shorter than the limit keeps s
    // at 0 and measures from a. Example: a (0,0,0), b (2,0,0), p (3,1,0) gives 6 / 4 = 1.5,
    // clamped to 1, so the closest point is (2,0,0) at sqrt(2).
    if (!(len_sq < 1e-12)) s = std::fmin(std::fmax(dot(sub(p, c.a), ab) / len_sq, 0.0), 1.0);
    const double d = outside_distance(distance(p, add(c.a, scale(ab, s))), c.radius);
    return d * d;
}

std::pair<Vec3, Vec3> QueryShape::bounds() const {
    if (const auto* s = std::get_if<SphereShape>(&geometry)) {
        const Vec3 r{s->radius, s->radius, s->radius};
        return {sub(s->center, r), add(s->center, r)};
    }
    if (const auto* b = std::get_if<AabbShape>(&geometry)) return {b->min, b->max};
    const auto& c = std::get<CapsuleShape>(geometry);
    Vec3 lo, hi;
    for (int i = 0; i < 3; ++i) {
        // The capsule's box is the box of its two end points grown by the radius on every side.
        lo[i] = std::fmin(c.a[i], c.b[i]) - c.radius;
        hi[i] = std::fmax(c.a[i], c.b[i]) + c.radius;
    }
    return {lo, hi};
}

bool QueryFilter::skips(const QueryEntry& e) const {
    // A sleeping entry is skipped before the exclude list is searched; that search is linear in
    // the list's length.
    if (e.sleeping && !include_sleeping) return true;
    return std::find(exclude.begin(), exclude.end(), e.body_index) != exclude.end();
}

void QueryWorld::add_sphere(std::uint64_t body_index, const Vec3& center, double radius, bool sleeping) {
    // Adding does not look for an existing body_index, so one index can own several entries, and
    // remove drops them all.
    entries_.push_back({QueryShape{SphereShape{center, radius}}, body_index, sleeping});
}

void QueryWorld::add_aabb(std::uint64_t body_index, const Vec3& min, const Vec3& max, bool sleeping) {
    entries_.push_back({QueryShape{AabbShape{min, max}}, body_index, sleeping});
}

void QueryWorld::add_capsule(std::uint64_t body_index, const Vec3& a, const Vec3& b, double radius, bool sleeping) {
    entries_.push_back({QueryShape{CapsuleShape{a, b, radius}}, body_index, sleeping});
}

std::size_t QueryWorld::remove(std::uint64_t body_index) {
    return std::erase_if(entries_, [&](const QueryEntry& e) { return e.body_index == body_index; });
}

std::optional<RayHit> QueryWorld::raycast(const Ray& ray, const QueryFilter& filter) const {
    std::optional<RayHit> best;
    for (const QueryEntry& e : entries_) {
        if (filter.skips(e)) continue;
        const auto hit = e.shape.ray_intersect(ray);
        // A hit exactly at max_distance is kept.
        if (!hit || hit->t > filter.max_distance) continue;
        // Strict "<" keeps the earliest entry among equal t.
        if (!best || hit->t < best->t) best = RayHit{hit->t, e.body_index, hit->normal, point_at(ray, hit->t)};
    }
    return best;
}

std::vector<RayHit> QueryWorld::raycast_all(const Ray& ray, const QueryFilter& filter) const {
    std::vector<RayHit> hits;
    for (const QueryEntry& e : entries_) {
        if (filter.skips(e)) continue;
        const auto hit = e.shape.ray_intersect(ray);
        if (!hit || hit->t > filter.max_distance) continue;
        hits.push_back({hit->t, e.body_index, hit->normal, point_at(ray, hit->t)});
    }
    // A hit's t is never NaN, so "<" is a strict weak ordering here.
    std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.t < b.t; });
    return hits;
}

std::vector<std::uint64_t> QueryWorld::overlap_aabb(const Vec3& min, const Vec3& max, const QueryFilter& filter) const {
    std::vector<std::uint64_t> out;
    for (const QueryEntry& e : entries_) {
        if (filter.skips(e)) continue;
        const auto [lo, hi] = e.shape.bounds();
        bool overlaps = true;
        // The test uses the shape's bounds rather than the exact shape, so a sphere whose bounding
        // corner reaches the box counts; touching faces count too.
        for (int i = 0; i < 3; ++i) overlaps = overlaps && lo[i] <= max[i] && hi[i] >= min[i];
        if (overlaps) out.push_back(e.body_index);
    }
    return out;
}

std::vector<std::uint64_t> QueryWorld::overlap_sphere(const Vec3& center, double radius,
                                                      const QueryFilter& filter) const {
    std::vector<std::uint64_t> out;
    const double r_sq = radius * radius;
    for (const QueryEntry& e : entries_) {
        if (filter.skips(e)) continue;
        // Squared surface distance against squared radius, so an entry whose surface touches the
        // ball is included.
        if (e.shape.distance_sq_to_point(center) <= r_sq) out.push_back(e.body_index);
    }
    return out;
}

std::vector<std::pair<std::uint64_t, double>> QueryWorld::k_nearest(const Vec3& p, std::uint64_t k,
                                                                    const QueryFilter& filter) const {
    std::vector<std::uint64_t> ids;
    std::vector<double> dist;
    for (const QueryEntry& e : entries_) {
        if (filter.skips(e)) continue;
        ids.push_back(e.body_index);
        // ids and dist are filled in step, so index i returned by k_smallest maps back to ids[i].
        dist.push_back(std::sqrt(e.shape.distance_sq_to_point(p)));
    }
    std::vector<std::pair<std::uint64_t, double>> out;
    for (const auto& [d, i] : k_smallest(dist, k)) out.emplace_back(ids[i], d);
    return out;
}

// The query templates write their numbers in the plain form.
namespace {

void write_hit(JsonWriter& w, const RayHit& hit) {
    // Fields are written in the order t, body_index, normal, point.
    w.begin_object().key("t").plain(hit.t).field_u64("body_index", hit.body_index);
    w.key("normal").plain_array(hit.normal.data(), 3);
    w.key("point").plain_array(hit.point.data(), 3);
    w.end_object();
}

}  // namespace

std::string ray_hit_json(const RayHit& hit) {
    JsonWriter w;
    write_hit(w, hit);
    return w.take();
}

std::string ray_hits_json(const std::vector<RayHit>& hits) {
    JsonWriter w;
    w.begin_array();
    for (const RayHit& hit : hits) write_hit(w, hit);
    w.end_array();
    return w.take();
}

std::string nearest_json(const std::vector<std::pair<std::uint64_t, double>>& pairs) {
    JsonWriter w;
    w.begin_array();
    // Each pair becomes a two-element array [id, distance].
    for (const auto& [id, distance] : pairs) w.begin_array().u64(id).plain(distance).end_array();
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::queries
