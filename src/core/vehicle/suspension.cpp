/*
 * Defines one suspension corner. The presets fill every field in declaration order. force() reads
 * displacement and velocity, and step() writes both from an imposed displacement.
 */
#include "core/vehicle/suspension.hpp"

#include <stdexcept>
#include <string>

#include "common/number_format.hpp"

namespace quorvindel::vehicle {

Suspension Suspension::macpherson() {
    return {SuspensionKind::MacPherson, 25000.0, 1500.0, 2500.0, 3000.0, 80000.0, 0.02, 0.0, 0.0, 0.07, 0.05};
}

Suspension Suspension::double_wishbone() {
    return {SuspensionKind::DoubleWishbone, 30000.0, 2000.0, 3000.0, 5000.0, 100000.0, 0.02, 0.0, 0.0, 0.08, 0.06};
}

double Suspension::force() const {
    const double x = displacement, v = velocity;
    // At v = 0 the rebound rate is chosen, but it is multiplied by zero.
    const double c = v > 0.0 ? damper_compression : damper_rebound;
    const double s = max_compression - bump_stop_clearance;
    // The bump stop engages past max_compression − clearance. For MacPherson that is 0.05, so x =
    // 0.06 gives −1500 − 800 = −2300 N.
    const double b = s < x ? (-bump_stop_rate) * (x - s) : 0.0;
    return ((-c) * v - x * spring_rate) + b;
}

void Suspension::step(double external_displacement, double dt) {
    const double lo = -max_droop, hi = max_compression;
    if (!(lo <= hi))
        throw std::invalid_argument("invalid suspension travel: need -max_droop <= max_compression, got max_droop " +
                                    fmt::plain(max_droop) + " and max_compression " + fmt::plain(max_compression));
    double x = external_displacement;  // NaN stays NaN
    if (x < lo) x = lo;
    if (x > hi) x = hi;
    // dt is floored at 1e-9, so a zero or negative step still divides by a positive number.
    velocity = (x - displacement) / (dt > 1e-9 ? dt : 1e-9);
    displacement = x;
}

}  // namespace quorvindel::vehicle
