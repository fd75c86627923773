// PyTireThermal: the three-layer tire thermal model.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "core/vehicle/tire_thermal.hpp"

namespace quorvindel::py {

void bind_tire_thermal(nb::module_& sub) {
    using T = quorvindel::vehicle::TireThermal;
    // The three temperatures form a chain from surface through bulk and carcass to ambient, with
    // one k coefficient for each link. All of them are plain fields, so a caller can preset
    // temperatures and conductivities before calling update(power, dt).
    auto cls = add_class<T>(sub, "PyTireThermal", "Three-layer tire thermal model (surface / bulk / carcass).");
    // Default construction is the only constructor bound, so any non-default starting state must
    // be written through the fields below.
    cls.def(nb::init<>())
        .def("update", &T::update, nb::arg("power"), nb::arg("dt"),
             "Update the thermal model given power dissipation (W) and time step (s).")
        .def("grip_scale", &T::grip_scale, "Compute grip scaling factor based on surface temperature.")
        .def_rw("surface_temp", &T::surface_temp, "Surface temperature (\u00b0C).")
        .def_rw("bulk_temp", &T::bulk_temp, "Bulk temperature (\u00b0C).")
        .def_rw("carcass_temp", &T::carcass_temp, "Carcass temperature (\u00b0C).")
        .def_rw("ambient_temp", &T::ambient_temp, "Ambient temperature (\u00b0C).")
        .def_rw("k_surface_bulk", &T::k_surface_bulk, "Thermal conductivity surface\u2192bulk (W/m\u00b2K).")
        .def_rw("k_bulk_carcass", &T::k_bulk_carcass, "Thermal conductivity bulk\u2192carcass (W/m\u00b2K).")
        .def_rw("k_carcass_ambient", &T::k_carcass_ambient, "Thermal conductivity carcass\u2192ambient (W/m\u00b2K).")
        .def_rw("optimal_temp", &T::optimal_temp, "Optimal temperature for maximum grip (\u00b0C).")
        .def_rw("optimal_window", &T::optimal_window, "Temperature window for full grip (\u00b0C).");
}

}  // namespace quorvindel::py
