/*
 * Keeps last-frame impulses per ordered body pair in a vector searched linearly: store refreshes
 * or appends, retrieve returns them damped, age_and_prune expires unrefreshed entries.
 */
#include "core/constraints/warm_start.hpp"

#include <algorithm>

namespace quorvindel::constraints {

void WarmStart::store(Key key, double lambda_n, const Vec2& lambda_t) {
    for (CachedImpulse& e : cache)
        if (e.key == key) {
            e.lambda_n = lambda_n;
            e.lambda_t = lambda_t;
            e.age = 0;
            return;
        }
    cache.push_back(CachedImpulse{key, lambda_n, lambda_t, 0});
}

std::optional<std::pair<double, Vec2>> WarmStart::retrieve(Key key) const {
    for (const CachedImpulse& e : cache)
        if (e.key == key) {
            const double f = aging_factor;
            return std::pair<double, Vec2>{f * e.lambda_n, Vec2{f * e.lambda_t[0], f * e.lambda_t[1]}};
        }
    return std::nullopt;
}

void WarmStart::age_and_prune() {
    // Saturates instead of wrapping to 0; with max_age 3 an unrefreshed entry is dropped on the
    // fourth call.
    for (CachedImpulse& e : cache)
        if (e.age < UINT32_MAX) ++e.age;
    std::erase_if(cache, [this](const CachedImpulse& e) { return e.age > max_age; });
}

}  // namespace quorvindel::constraints
