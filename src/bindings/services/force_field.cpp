// ForceFieldAabbRegion and ForceFieldSystem.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/services/force_field.hpp"

namespace quorvindel::py {

namespace sv = quorvindel::services;

// Registers the AABB region used to limit where a field applies, and the field system whose add_*
// methods each register one field kind.
void register_force_field(nb::module_& m) {
    using R = sv::ForceFieldAabbRegion;
    // The region is built from min and max as given; nothing here checks that min lies below max.
    add_class<R>(m, "ForceFieldAabbRegion", "Axis-aligned bounding box region for force field spatial restriction.")
        .def(
            "__init__", [](R* self, Vec3 min, Vec3 max) { new (self) R{min, max}; }, nb::arg("min"), nb::arg("max"))
        .def(
            "contains", [](const R& r, Vec3 point) { return r.contains(point); }, nb::arg("point"),
            "Check whether a point is inside this region.");

    using S = sv::ForceFieldSystem;
    using T = sv::ForceFieldKind::Type;
    // Each add_* method brace-initialises a ForceFieldKind in field order: type tag, a first
    // vector, a second vector, then up to four scalars, so the position of an argument inside the
    // braces decides which field it fills. add_uniform sets only the tag and the first vector;
    // add_wind puts direction in the first vector, leaves the second empty and puts speed in the
    // first scalar.
    add_class<S>(m, "ForceFieldSystem", "A system of spatial force fields applied to physics bodies.")
        .def(nb::init<>())
        .def(
            "add_uniform", [](S& s, Vec3 force) { return s.add({T::Uniform, force}); }, nb::arg("force"),
            "Add a uniform force field (constant vector). Returns the field ID.")
        .def(
            "add_radial_attract",
            [](S& s, Vec3 center, double strength, double falloff) {
                // Center fills the first vector, the second is left empty, and strength and
                // falloff exponent are the first two scalars; the repel version below differs only
                // in its type tag.
                return s.add({T::RadialAttract, center, {}, strength, falloff});
            },
            nb::arg("center"), nb::arg("strength"), nb::arg("falloff_exp"),
            "Add a radial attractor gravity well. Returns the field ID.")
        .def(
            "add_radial_repel",
            [](S& s, Vec3 center, double strength, double falloff) {
                return s.add({T::RadialRepel, center, {}, strength, falloff});
            },
            nb::arg("center"), nb::arg("strength"), nb::arg("falloff_exp"),
            "Add a radial repulsor. Returns the field ID.")
        .def(
            "add_vortex",
            [](S& s, Vec3 center, Vec3 axis, double tangential, double axial) {
                // The only field kind that fills the second vector, with the axis; tangential and
                // axial strength are the first two scalars.
                return s.add({T::Vortex, center, axis, tangential, axial});
            },
            nb::arg("center"), nb::arg("axis"), nb::arg("tangential_strength"), nb::arg("axial_strength"),
            "Add a vortex field. Returns the field ID.")
        .def(
            "add_wind", [](S& s, Vec3 direction, double speed) { return s.add({T::Wind, direction, {}, speed}); },
            nb::arg("direction"), nb::arg("base_speed"), "Add a wind field. Returns the field ID.")
        .def(
            "add_explosion",
            [](S& s, Vec3 center, double peak, double wave_speed, double thickness, double start) {
                // Uses four scalars in order: peak force, wave speed, thickness, start time.
                return s.add({T::Explosion, center, {}, peak, wave_speed, thickness, start});
            },
            nb::arg("center"), nb::arg("peak_force"), nb::arg("wave_speed"), nb::arg("thickness"),
            nb::arg("start_time"), "Add an explosion (expanding pressure wave). Returns the field ID.")
        .def(
            "add_turbulent",
            [](S& s, Vec3 base, double amplitude, double frequency) {
                // The base force sits in the first vector slot that other kinds use for a center.
                return s.add({T::Turbulent, base, {}, amplitude, frequency});
            },
            nb::arg("base_force"), nb::arg("amplitude"), nb::arg("frequency"),
            "Add a turbulent (spatially-varying oscillating) force field. Returns the field ID.")
        .def(
            "enable", [](S& s, U64 id) { s.enable(id); }, nb::arg("id"), "Enable a field by ID.")
        .def(
            "disable", [](S& s, U64 id) { s.disable(id); }, nb::arg("id"), "Disable a field by ID.")
        .def(
            "remove", [](S& s, U64 id) { s.remove(id); }, nb::arg("id"), "Remove a field by ID.")
        .def(
            "force_at", [](const S& s, Vec3 pos, double time) { return s.force_at(pos, time); }, nb::arg("pos"),
            nb::arg("time"), "Compute the total force at position `pos` at simulation time `time`.")
        .def("len", &S::len, "Number of registered fields (including disabled).")
        .def(
            "is_empty", [](const S& s) { return s.len() == 0; }, "`true` when no fields are registered.")
        .def("active_count", &S::active_count, "Number of currently active (enabled) fields.");
}

}  // namespace quorvindel::py
