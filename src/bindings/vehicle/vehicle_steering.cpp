// PySteering and the ackermann_angles function.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "core/vehicle/steering.hpp"

namespace quorvindel::py {

void bind_steering_class(nb::module_& sub) {
    using S = quorvindel::vehicle::Steering;
    // PySteering is constructed from wheelbase and track_width in that order. The geometry and the
    // four-wheel-steer settings stay writable afterwards, so four_ws and rear_steer_ratio can be
    // changed between calls to rear_angle.
    auto cls = add_class<S>(sub, "PySteering", "Steering system with Ackermann geometry and 4WS option.");
    cls.def(nb::init<double, double>(), nb::arg("wheelbase"), nb::arg("track_width"))
        .def("front_angle", &S::front_angle, "Compute the front wheel steer angle from the input.")
        .def("rear_angle", &S::rear_angle, "Compute the rear wheel steer angle (0 for standard FWS).")
        .def("ackermann_front_angles", &S::ackermann_front_angles, "Compute Ackermann inner/outer wheel angles.")
        .def_rw("rack_ratio", &S::rack_ratio,
                "Steering rack ratio (radians of wheel turn per radian of steering input).")
        .def_rw("max_wheel_angle", &S::max_wheel_angle, "Maximum steering angle at the wheels (rad).")
        .def_rw("four_ws", &S::four_ws, "Whether four-wheel steering is active.")
        .def_rw("rear_steer_ratio", &S::rear_steer_ratio,
                "Rear steer angle ratio relative to front (0 = no rear steer, negative = counter-steer).")
        .def_rw("wheelbase", &S::wheelbase, "Wheelbase (m).")
        .def_rw("track_width", &S::track_width, "Track width (m).")
        .def_rw("steering_damping", &S::steering_damping, "Steering feel: damping coefficient.")
        .def_rw("input", &S::input, "Current steering angle input (normalized -1 to 1).");
}

void bind_steering_functions(nb::module_& sub) {
    // ackermann_angles is a free function, so callers pass steer_angle, wheelbase and track_width
    // on every call instead of holding a PySteering; the Python argument names follow that order.
    add_function(sub, "ackermann_angles", &quorvindel::vehicle::ackermann_angles, nb::arg("steer_angle"),
                 nb::arg("wheelbase"), nb::arg("track_width"),
                 "Compute Ackermann steering angles for inner and outer front wheels.");
}

}  // namespace quorvindel::py
