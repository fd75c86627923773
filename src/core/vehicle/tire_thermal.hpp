// Lumped three-layer tire thermal model: surface -> bulk -> carcass ->
// ambient air, heated at the surface.
#pragma once

namespace quorvindel::vehicle {

struct TireThermal {
    // Heat capacities of the layers, J/K.
    static constexpr double kSurfaceCapacity = 390.0;
    static constexpr double kBulkCapacity = 2600.0;
    static constexpr double kCarcassCapacity = 6500.0;

    double surface_temp = 25.0;  // °C
    double bulk_temp = 25.0;
    double carcass_temp = 25.0;
    double ambient_temp = 25.0;
    // Conductances: heat flow in W per degree of difference.
    double k_surface_bulk = 50.0;
    double k_bulk_carcass = 20.0;
    double k_carcass_ambient = 5.0;
    double optimal_temp = 90.0;    // surface temperature of full grip, °C
    double optimal_window = 20.0;  // width of the full-grip band, °C

    // One explicit Euler step with `power` W put into the surface; every flow
    // is taken from the temperatures before the step.
    void update(double power, double dt);
    // 1 within half a window of the optimum, then falling by 0.5 per window,
    // floored at 0.3 (NaN gives 0.3).
    double grip_scale() const;
};

}  // namespace quorvindel::vehicle
