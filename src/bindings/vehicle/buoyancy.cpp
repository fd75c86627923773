// BuoyancyWorld.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/vehicle/buoyancy.hpp"

namespace quorvindel::py {

namespace {

namespace veh = quorvindel::vehicle;
using W = veh::BuoyancyWorld;

// Fills only min, max, density and surface_y; linear_drag and angular_drag keep FluidVolume's
// defaults unless add_fluid_with_drag sets them afterwards.
veh::FluidVolume fluid(const Vec3& min, const Vec3& max, double density, double surface_y) {
    veh::FluidVolume f;
    f.min = min.get();
    f.max = max.get();
    f.density = density;
    f.surface_y = surface_y;
    return f;
}

// Each body is a tuple (body_id, position, radius, mass_kg, velocity): a
// sphere with no spin. Every entry is converted before anything is computed.
using SphereBody = Tuple<U32, Vec3, double, double, Vec3>;

// Each tuple is read by position: 0 is the id, 1 the position, 2 the radius, 3 the mass and 4 the
// velocity.
std::vector<veh::BuoyancyBody> sphere_bodies(const std::vector<SphereBody>& bodies) {
    std::vector<veh::BuoyancyBody> out;
    // Reserves one slot per input tuple, since every tuple yields exactly one body.
    out.reserve(bodies.size());
    for (const SphereBody& entry : bodies) {
        const nb::tuple t = entry.get();
        veh::BuoyancyBody b;
        b.id = to_u32(t[0]);
        b.position = to_vec<3>(t[1]);
        // The third element becomes the radius of a SphereShape; no other shape can be given
        // through this binding.
        b.shape = veh::SphereShape{to_f64(t[2])};
        b.mass = to_f64(t[3]);
        b.velocity = to_vec<3>(t[4]);
        out.push_back(b);
    }
    return out;
}

}  // namespace

void register_buoyancy(nb::module_& m) {
    // The world is constructed from a single gravity value.
    add_class<W>(m, "BuoyancyWorld", "World managing buoyancy forces for multiple fluid volumes.")
        .def(nb::init<double>(), nb::arg("gravity"))
        .def(
            "add_fluid",
            [](W& w, const Vec3& min, const Vec3& max, double density, double surface_y) {
                // Returns the ID that add_fluid assigns, the same value remove_fluid later
                // accepts.
                return w.add_fluid(fluid(min, max, density, surface_y));
            },
            nb::arg("min"), nb::arg("max"), nb::arg("density"), nb::arg("surface_y"),
            "Add a fluid volume as an AABB and return its ID.")
        .def(
            "add_fluid_with_drag",
            [](W& w, const Vec3& min, const Vec3& max, double density, double surface_y, double linear_drag,
               double angular_drag) {
                veh::FluidVolume f = fluid(min, max, density, surface_y);
                f.linear_drag = linear_drag;
                f.angular_drag = angular_drag;
                return w.add_fluid(f);
            },
            nb::arg("min"), nb::arg("max"), nb::arg("density"), nb::arg("surface_y"), nb::arg("linear_drag"),
            nb::arg("angular_drag"), "Add a fluid volume with explicit drag coefficients.")
        .def(
            "remove_fluid", [](W& w, U32 id) { w.remove_fluid(id.get()); }, nb::arg("id"),
            "Remove a fluid volume by ID.")
        .def("fluid_count", &W::fluid_count, "Number of fluid volumes.")
        .def(
            "compute_forces_json",
            [](const W& w, const std::vector<SphereBody>& bodies) {
                // Every tuple is converted to a BuoyancyBody first. compute_forces_json then works
                // on that vector, and its JSON text is returned as it is.
                return w.compute_forces_json(sphere_bodies(bodies));
            },
            nb::arg("bodies"),
            "Compute buoyancy forces for a list of sphere bodies.\n\n"
            "Each body is a tuple `(body_id, position, radius, mass_kg, velocity)`; the result is a JSON "
            "array of `[body_id, {\"force\", \"torque\", \"submerged_fraction\"}]` for every body that "
            "touches a fluid.");
}

}  // namespace quorvindel::py
