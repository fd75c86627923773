// Warm-start cache and its entries.
#include "bindings/common/bindings.hpp"
#include "bindings/constraints/constraints_bind.hpp"
#include "core/constraints/warm_start.hpp"

namespace quorvindel::py::constraints_bind {

namespace cs = quorvindel::constraints;

namespace {
// (body_a, body_b): a real tuple of two unsigned 32-bit integers.
cs::WarmStart::Key to_key(const Tuple<U32, U32>& key) {
    // key.get() runs expect_tuple. A list such as [1, 2] raises TypeError, and (1, 2, 3) raises
    // ValueError. Each item then goes through to_u32, so -1 raises OverflowError. (4, 7) yields
    // the key {4, 7}, in the order given.
    nb::tuple t = key.get();
    const std::uint32_t a = to_u32(t[0]);
    const std::uint32_t b = to_u32(t[1]);
    return {a, b};
}
}  // namespace

void cached_impulse(nb::module_& m) {
    using C = cs::CachedImpulse;
    auto cls = add_class<C>(m, "CachedImpulse", "Cached impulse from the previous frame for warm starting.");
    // Calling the class raises TypeError; entries exist only as copies read from
    // PyWarmStart.cache.
    no_constructor(cls);
    // The pair is returned as a Python tuple, the same shape store and retrieve accept.
    cls.def_prop_ro("key", [](const C& c) { return c.key; }, "Get key as (body_a, body_b).");
    cls.def_ro("lambda_n", &C::lambda_n, "Cached normal impulse (N\u00b7s).");
    cls.def_prop_ro(
        "lambda_t", [](const C& c) { return c.lambda_t; }, "Cached tangent impulses [t1, t2] (N\u00b7s); a new list.");
    cls.def_ro("age", &C::age, "Frames since the impulse was last stored.");
}

void warm_start(nb::module_& m) {
    using W = cs::WarmStart;
    auto cls = add_class<W>(m, "PyWarmStart", "Warm start cache for constraint impulses.");
    cls.def(nb::init<>());
    cls.def(
        "store",
        [](W& w, Tuple<U32, U32> key, double lambda_n, Vec2 lambda_t) {
            // The key is converted before store is called, and lambda_t's Vec2 length check runs
            // when store's arguments are formed. A bad key or impulse therefore raises with the
            // cache untouched.
            const auto k = to_key(key);
            w.store(k, lambda_n, lambda_t);
        },
        nb::arg("key"), nb::arg("lambda_n"), nb::arg("lambda_t"), "Store an impulse for the next frame.");
    cls.def(
        "retrieve", [](const W& w, Tuple<U32, U32> key) { return w.retrieve(to_key(key)); }, nb::arg("key"),
        "Retrieve the cached impulse for a body pair, scaled by aging factor.");
    cls.def("age_and_prune", &W::age_and_prune, "Age all cached impulses and remove expired ones.");
    cls.def("clear", &W::clear, "Clear all cached impulses.");
    // Returns copies; changing an entry from Python does not affect the cache.
    cls.def_prop_ro(
        "cache", [](const W& w) { return w.cache; },
        "The cached impulses, in the order their keys were first stored; new copies.");
    // Only aging_factor is writable. max_age and quality_threshold are fixed at their defaults for
    // the life of the cache.
    cls.def_rw("aging_factor", &W::aging_factor,
               "Factor that retrieve applies to the stored impulses (0.85 by default).");
    cls.def_ro("quality_threshold", &W::quality_threshold, "Quality threshold (0.5); stored only, nothing reads it.");
    cls.def_ro("max_age", &W::max_age, "Age above which age_and_prune drops an entry (3).");
}

}  // namespace quorvindel::py::constraints_bind
