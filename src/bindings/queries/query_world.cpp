/*
 * Exposes the spatial query world to Python. It adds spheres and boxes tagged with body ids,
 * removes them by id, and runs ray, overlap and nearest-neighbour queries. Every query passes
 * kAll, so Python callers cannot narrow the filter. unit_ray builds each ray with a normalized
 * direction, so callers may pass a direction of any length. Results that are lists of hits or
 * neighbours come back as JSON strings built by the core formatting functions.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/queries/query_world.hpp"

namespace quorvindel::py {

namespace q = quorvindel::queries;

namespace {

// Python queries see every entry: nothing excluded, no distance limit,
// sleeping entries included.
const q::QueryFilter kAll{};

q::Ray unit_ray(const Vec3& origin, const Vec3& direction) {
    // The origin is kept as given; only the direction goes through normalized_direction.
    return {origin.get(), q::normalized_direction(direction.get())};
}

}  // namespace

void register_query_world(nb::module_& m) {
    auto cls = add_class<q::QueryWorld>(m, "QueryWorld",
                                        "Spatial query world \xE2\x80\x94 accelerated raycasting and overlap tests.");
    cls.def(nb::init<>());
    cls.def(
        "add_sphere",
        [](q::QueryWorld& self, U64 id, Vec3 center, double radius, bool sleeping) {
            // The sleeping flag is stored with the entry, but it does not hide the entry here
            // because kAll includes sleeping entries.
            self.add_sphere(id.get(), center.get(), radius, sleeping);
        },
        nb::arg("id"), nb::arg("center"), nb::arg("radius"), nb::arg("sleeping"),
        "Add a sphere tagged with the body index id.");
    cls.def(
        "add_aabb",
        [](q::QueryWorld& self, U64 id, Vec3 min, Vec3 max, bool sleeping) {
            self.add_aabb(id.get(), min.get(), max.get(), sleeping);
        },
        nb::arg("id"), nb::arg("min"), nb::arg("max"), nb::arg("sleeping"),
        "Add an axis-aligned box tagged with the body index id.");
    cls.def(
        "remove", [](q::QueryWorld& self, U64 id) { return self.remove(id.get()); }, nb::arg("id"),
        "Remove every entry with the body index id; return how many were removed.");
    cls.def("clear", &q::QueryWorld::clear, "Remove every entry.");
    cls.def("len", &q::QueryWorld::len, "Number of entries.");
    cls.def("is_empty", &q::QueryWorld::is_empty, "True when there is no entry.");
    cls.def(
        "raycast_closest_json",
        [](const q::QueryWorld& self, Vec3 origin, Vec3 direction) -> std::optional<std::string> {
            const auto hit = self.raycast(unit_ray(origin, direction), kAll);
            if (!hit) return std::nullopt;
            return q::ray_hit_json(*hit);
        },
        nb::arg("origin"), nb::arg("direction"),
        "The nearest hit as a JSON object {t, body_index, normal, point}, or None.");
    cls.def(
        "raycast_all_json",
        [](const q::QueryWorld& self, Vec3 origin, Vec3 direction) {
            // Uses the same normalized ray and filter as raycast_closest_json.
            return q::ray_hits_json(self.raycast_all(unit_ray(origin, direction), kAll));
        },
        nb::arg("origin"), nb::arg("direction"), "Every hit as a JSON array, nearest first.");
    cls.def(
        "overlap_aabb",
        [](const q::QueryWorld& self, Vec3 min, Vec3 max) { return self.overlap_aabb(min.get(), max.get(), kAll); },
        nb::arg("min"), nb::arg("max"), "Body indices whose shape bounds overlap the box, in entry order.");
    cls.def(
        "overlap_sphere",
        [](const q::QueryWorld& self, Vec3 center, double radius) {
            return self.overlap_sphere(center.get(), radius, kAll);
        },
        nb::arg("center"), nb::arg("radius"),
        "Body indices whose distance from center is at most radius (m), in entry order.");
    cls.def(
        "k_nearest_json",
        [](const q::QueryWorld& self, Vec3 point, U64 k) {
            // Unwraps k with get() and passes it unchanged to k_nearest.
            return q::nearest_json(self.k_nearest(point.get(), k.get(), kAll));
        },
        nb::arg("point"), nb::arg("k"),
        "The k nearest entries as a JSON array of [id, distance] pairs (distances in m).");
}

}  // namespace quorvindel::py
