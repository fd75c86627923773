// PyVehicle, then the telemetry and racing-line classes, in the submodule's
// order.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_assembly.hpp"
#include "bindings/vehicle/vehicle_hooks.hpp"
#include "common/error.hpp"
#include "core/vehicle/vehicle.hpp"

namespace quorvindel::py {

namespace {

namespace veh = quorvindel::vehicle;
using V = veh::Vehicle;

// Index of one of the four wheels for an indexed setter.
std::size_t wheel_index(U64 i) {
    // Indexed setters reject an index at or past kWheelCount with a wrong_array_length error that
    // reports the expected count and the given index. The getters below return None instead.
    const std::uint64_t k = i.get();
    if (k >= veh::kWheelCount) throw Error::wrong_array_length(veh::kWheelCount, k);
    return static_cast<std::size_t>(k);
}

quorvindel::Vec3 three_values(const std::vector<double>& v) {
    // Three-number setters need exactly three values; a list of two or four raises
    // wrong_array_length(3, size).
    if (v.size() != 3) throw Error::wrong_array_length(3, v.size());
    return {v[0], v[1], v[2]};
}

// Returned as a list, so Python gets a new list on each read, and changing that list does not
// change the vehicle.
std::vector<double> as_list(const quorvindel::Vec3& v) { return {v[0], v[1], v[2]}; }

// Getter for index i of a four-wheel array: a copy, or None past the end.
template <class T>
std::optional<T> wheel_item(const std::array<T, veh::kWheelCount>& a, U64 i) {
    const std::uint64_t k = i.get();
    // Past the end the getter returns None. Otherwise it returns a copy of the element, so editing
    // the returned object changes the vehicle only once it is passed back to the matching setter.
    if (k >= veh::kWheelCount) return std::nullopt;
    return a[static_cast<std::size_t>(k)];
}

// Field is a compile-time member pointer, so each use instantiates a capture-free getter and
// setter for one Vec3 member.
template <quorvindel::Vec3 V::* Field>
void vec3_property(nb::class_<V>& cls, const char* name, const char* get_doc, const char* set_doc) {
    cls.def_prop_rw(
        name, [](const V& v) { return as_list(v.*Field); },
        [](V& v, const std::vector<double>& value) { v.*Field = three_values(value); }, nb::for_getter(get_doc),
        nb::for_setter(set_doc), nb::for_setter(nb::arg("value")));
}

void bind_vehicle(nb::module_& sub) {
    auto cls = add_class<V>(sub, "PyVehicle", "Full vehicle state.");
    no_constructor(cls);
    // Vehicles come only from these presets. The drivetrain, steering and stability properties
    // below return copies, so changing a field on the returned object has no effect until the
    // whole object is assigned back.
    cls.def_static("sedan", &V::sedan, "Create a default sedan-like vehicle.")
        .def_static("racing_car", &V::racing_car, "Create a racing car vehicle.")
        .def("step", &V::step, nb::arg("dt"), nb::arg("throttle"), nb::arg("brake"), nb::arg("steer"),
             "Perform one simulation step.")
        .def("forward_speed", &V::forward_speed, "Get the forward speed (m/s).")
        .def(
            "tire", [](const V& v, U64 i) { return wheel_item(v.tires, i); }, nb::arg("i"), "Get tire model `i`.")
        .def(
            "set_tire", [](V& v, U64 i, const veh::TireModel& tire) { v.tires[wheel_index(i)] = tire; }, nb::arg("i"),
            nb::arg("tire"), "Set tire model `i`.")
        .def(
            "wheel", [](const V& v, U64 i) { return wheel_item(v.wheels, i); }, nb::arg("i"),
            "Get wheel `i` (0=FL, 1=FR, 2=RL, 3=RR), or `None` if out of range.")
        .def(
            "set_wheel", [](V& v, U64 i, const veh::WheelDynamics& wheel) { v.wheels[wheel_index(i)] = wheel; },
            nb::arg("i"), nb::arg("wheel"), "Set wheel `i`.")
        .def(
            "suspension", [](const V& v, U64 i) { return wheel_item(v.suspensions, i); }, nb::arg("i"),
            "Get suspension `i`.")
        .def(
            "set_suspension",
            [](V& v, U64 i, const veh::Suspension& suspension) { v.suspensions[wheel_index(i)] = suspension; },
            nb::arg("i"), nb::arg("suspension"), "Set suspension `i`.")
        .def(
            "wheel_position",
            [](const V& v, U64 i) -> std::optional<std::vector<double>> {
                // wheel_item performs the range check; a Vec3 that is found is then converted to a
                // list.
                auto p = wheel_item(v.wheel_positions, i);
                if (!p) return std::nullopt;
                return as_list(*p);
            },
            nb::arg("i"), "Get the local position of wheel `i` as `[x, y, z]`.")
        .def(
            "set_wheel_position",
            [](V& v, U64 i, const std::vector<double>& position) {
                // The index is checked before the position's length, so a call with both a bad
                // index and a bad list reports the index.
                const std::size_t k = wheel_index(i);
                v.wheel_positions[k] = three_values(position);
            },
            nb::arg("i"), nb::arg("position"), "Set the local position of wheel `i` (must have length 3).")
        .def_rw("mass", &V::mass, "Chassis mass (kg).")
        .def_rw("cog_height", &V::cog_height, "Center of mass height (m).")
        .def_prop_rw(
            "drivetrain", [](const V& v) { return v.drivetrain; },
            [](V& v, const veh::Drivetrain& d) { v.drivetrain = d; }, "Drivetrain.",
            nb::for_setter(nb::arg("drivetrain")))
        .def_prop_rw(
            "steering", [](const V& v) { return v.steering; }, [](V& v, const veh::Steering& s) { v.steering = s; },
            "Steering system.", nb::for_setter(nb::arg("steering")))
        .def_prop_rw(
            "stability", [](const V& v) { return v.stability; },
            [](V& v, const veh::StabilityControl& s) { v.stability = s; }, "Stability control.",
            nb::for_setter(nb::arg("stability")))
        .def_prop_rw(
            "gear_display", [](const V& v) { return v.gear_display; },
            [](V& v, U32 gear) { v.gear_display = gear.get(); }, "Current gear as display number (1-indexed).",
            nb::for_setter(nb::arg("gear")));
    // Five Vec3 members share the same list-based property, each with its own getter and setter
    // text.
    vec3_property<&V::inertia>(cls, "inertia", "Inertia tensor diagonal as `[Ixx, Iyy, Izz]`.",
                               "Set the inertia tensor diagonal (must have length 3).");
    vec3_property<&V::position>(cls, "position", "World position of chassis center as `[x, y, z]`.",
                                "Set the chassis position (must have length 3).");
    vec3_property<&V::velocity>(cls, "velocity", "Linear velocity as `[vx, vy, vz]`.",
                                "Set the linear velocity (must have length 3).");
    vec3_property<&V::orientation>(cls, "orientation", "Euler orientation as `[roll, pitch, yaw]` in radians.",
                                   "Set the orientation (must have length 3).");
    vec3_property<&V::angular_velocity>(cls, "angular_velocity", "Angular velocity as `[wx, wy, wz]`.",
                                        "Set the angular velocity (must have length 3).");
}

}  // namespace

// Registers PyVehicle first, then the telemetry and racing-line classes.
void register_vehicle_assembly_classes(nb::module_& sub) {
    bind_vehicle(sub);
    bind_vehicle_telemetry(sub);
    bind_racing_line(sub);
}

}  // namespace quorvindel::py
