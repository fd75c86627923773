/*
 * Exposes the contact-manifold cache to Python. update_pair converts a list of (pos_a, pos_b,
 * normal, depth) tuples into ContactPoint values through contact_points and hands them to the
 * cache. The other methods forward directly to ContactCache member functions. A cache is created
 * with a max_ttl step count, refreshed pair by pair with update_pair, aged with begin_step and
 * pruned with evict_stale. The impulse queries return the cache's own results unchanged.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/queries/contact_cache.hpp"

namespace quorvindel::py {

namespace q = quorvindel::queries;

namespace {

// Each point is a real 4-tuple (pos_a, pos_b, normal, depth).
using PointTuple = Tuple<Vec3, Vec3, Vec3, double>;

// Reserves once for the whole list, then converts each tuple's four slots by position. The vectors
// go through to_vec<3> and the depth through to_f64, and the input order is kept.
std::vector<q::ContactPoint> contact_points(const std::vector<PointTuple>& items) {
    std::vector<q::ContactPoint> points;
    points.reserve(items.size());
    for (const PointTuple& item : items) {
        // get() yields the underlying nb::tuple, so the slots can be indexed 0 to 3.
        const nb::tuple t = item.get();
        points.push_back({to_vec<3>(t[0]), to_vec<3>(t[1]), to_vec<3>(t[2]), to_f64(t[3])});
    }
    return points;
}

}  // namespace

void register_contact_cache(nb::module_& m) {
    auto cls = add_class<q::ContactCache>(
        m, "ContactCache",
        "Persistent cache of contact manifolds keyed by unordered body pairs, with per-point impulse "
        "slots for warm starting.");
    cls.def(
        "__init__", [](q::ContactCache* self, U32 max_ttl) { new (self) q::ContactCache(max_ttl.get()); },
        nb::arg("max_ttl"));
    cls.def(
        "update_pair",
        [](q::ContactCache& self, U32 a, U32 b, const std::vector<PointTuple>& points) {
            // Narrows both wrappers to std::uint32_t before the pair is passed on with its
            // converted points.
            const std::uint32_t ia = a, ib = b;
            self.update_pair(ia, ib, contact_points(points));
        },
        nb::arg("a"), nb::arg("b"), nb::arg("points"),
        "Register or refresh the contacts of the pair (a, b); points are (pos_a, pos_b, normal, depth) "
        "tuples. Impulses restart at zero when the number of points changes.");
    // Bound straight to the member function, with no extra conversion.
    cls.def("begin_step", &q::ContactCache::begin_step, "Age every entry by one step.");
    cls.def("evict_stale", &q::ContactCache::evict_stale,
            "Remove the entries older than max_ttl steps; return how many were removed.");
    cls.def(
        "remove", [](q::ContactCache& self, U32 a, U32 b) { self.remove(a.get(), b.get()); }, nb::arg("a"),
        nb::arg("b"), "Remove the entry of the pair (either order), if any.");
    cls.def("clear", &q::ContactCache::clear, "Remove all entries.");
    cls.def("entry_count", &q::ContactCache::entry_count, "Number of cached pairs.");
    cls.def("is_empty", &q::ContactCache::is_empty, "True when no pair is cached.");
    // Bound directly, so the optional tuple the cache returns is what Python receives.
    cls.def("highest_impact_pair", &q::ContactCache::highest_impact_pair,
            "(a, b, impulse) of the pair with the largest summed normal impulse (N\u00b7s), or None when empty.");
    cls.def("pairs_above_impulse_threshold_json", &q::ContactCache::pairs_above_impulse_threshold_json,
            nb::arg("threshold"),
            "JSON array of [a, b, impulse] for the pairs whose summed normal impulse (N\u00b7s) exceeds threshold.");
}

}  // namespace quorvindel::py
