/*
 * Exposes the core character controller to Python as a class whose state is read through getter
 * methods and replaced through setter methods rather than properties. Position and velocity cross
 * the boundary as three-element vectors. apply_gravity is the only bound method that advances the
 * state; the slope limit and step offset are only stored by these bindings, which never read them.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/rigid/character_controller.hpp"

namespace quorvindel::py {

namespace r = quorvindel::rigid;

void register_character_controller(nb::module_& m) {
    auto cls =
        add_class<r::CharacterController>(m, "CharacterController", "A kinematic capsule character driven by gravity.");
    cls.def(
        "__init__",
        [](r::CharacterController* self, Vec3 position, double radius, double half_height) {
            // Built in place in the storage nanobind supplies; radius and half_height are passed
            // through exactly as given, with no range check in the binding.
            new (self) r::CharacterController(position.get(), radius, half_height);
        },
        nb::arg("position"), nb::arg("radius"), nb::arg("half_height"));
    // Returns a copy of the array, so editing the returned list does not move the character;
    // set_position is how to write it back.
    cls.def("position", [](const r::CharacterController& c) { return c.position; }, "Position [x, y, z] (m).");
    cls.def("velocity", [](const r::CharacterController& c) { return c.velocity; }, "Velocity [x, y, z] (m/s).");
    cls.def(
        "is_grounded", [](const r::CharacterController& c) { return c.grounded; },
        "Whether the character stands on ground.");
    cls.def(
        "set_position", [](r::CharacterController& c, Vec3 p) { c.position = p.get(); }, nb::arg("position"),
        "Replace the position (m).");
    cls.def(
        "set_velocity", [](r::CharacterController& c, Vec3 v) { c.velocity = v.get(); }, nb::arg("velocity"),
        "Replace the velocity (m/s).");
    // Bound directly to the core method, so gy and dt reach it unconverted and unchecked.
    cls.def("apply_gravity", &r::CharacterController::apply_gravity, nb::arg("gy"), nb::arg("dt"),
            "Integrate gravity along y over dt (semi-implicit Euler, no collision).");
    cls.def(
        "set_max_slope_deg", [](r::CharacterController& c, double deg) { c.max_slope_deg = deg; }, nb::arg("deg"),
        "Set the steepest walkable slope in degrees.");
    cls.def(
        "set_step_offset", [](r::CharacterController& c, double offset) { c.step_offset = offset; }, nb::arg("offset"),
        "Set the highest step that can be climbed.");
}

}  // namespace quorvindel::py
