// One corner suspension: spring, asymmetric damper and bump stop, with a
// kinematic step from an imposed displacement.
#pragma once

#include <cstdint>

namespace quorvindel::vehicle {

enum class SuspensionKind : std::uint8_t { MacPherson = 0, DoubleWishbone = 1, MultiLink = 2, SpringDamper = 3 };

struct Suspension {
    SuspensionKind kind = SuspensionKind::MacPherson;
    double spring_rate = 0.0;          // N/m
    double damper_compression = 0.0;   // N·s/m, while the displacement grows
    double damper_rebound = 0.0;       // N·s/m, otherwise
    double arb_stiffness = 0.0;        // N·m/rad, stored only
    double bump_stop_rate = 0.0;       // N/m
    double bump_stop_clearance = 0.0;  // m below max_compression
    double displacement = 0.0;         // m from rest, positive = compression
    double velocity = 0.0;             // m/s
    double max_compression = 0.0;      // m
    double max_droop = 0.0;            // m, as a positive distance

    static Suspension macpherson();
    static Suspension double_wishbone();

    // Spring, damper and bump-stop force, N (negative pushes towards droop).
    double force() const;
    // Takes the imposed displacement within the travel and its rate by a
    // backward difference. Throws std::invalid_argument, before any change,
    // when the travel interval [−max_droop, max_compression] is empty or
    // undefined (a NaN limit).
    void step(double external_displacement, double dt);
};

}  // namespace quorvindel::vehicle
