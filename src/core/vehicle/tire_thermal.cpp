/*
 * Steps the three-layer tire temperatures and turns the surface temperature, the only state
 * grip_scale reads, into a grip multiplier.
 */
#include "core/vehicle/tire_thermal.hpp"

#include <cmath>

namespace quorvindel::vehicle {

void TireThermal::update(double power, double dt) {
    const double ts = surface_temp, tb = bulk_temp, tc = carcass_temp, ta = ambient_temp;
    const double q_sb = (ts - tb) * k_surface_bulk;
    const double q_bc = (tb - tc) * k_bulk_carcass;
    const double q_ca = (tc - ta) * k_carcass_ambient;
    surface_temp = dt * ((power - q_sb) / kSurfaceCapacity) + ts;
    bulk_temp = dt * ((q_sb - q_bc) / kBulkCapacity) + tb;
    carcass_temp = ((q_bc - q_ca) / kCarcassCapacity) * dt + tc;
}

double TireThermal::grip_scale() const {
    const double d = std::fabs(surface_temp - optimal_temp);
    const double h = 0.5 * optimal_window;
    if (h >= d) return 1.0;
    // Example with the defaults: a surface at 110 °C gives d = 20, h = 10 and g = 0.5; at 120 °C g
    // is 0, which is floored to 0.3.
    const double g = 1.0 - (d - h) / optimal_window;
    return g > 0.3 ? g : 0.3;
}

}  // namespace quorvindel::vehicle
