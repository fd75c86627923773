// The world submodule's SPH particle fluid and its configuration.
#include <cstdint>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/sph/world_sph.hpp"

namespace quorvindel::py {

namespace sp = quorvindel::sph;

namespace {

void bind_sph_config(nb::module_& world) {
    using C = sp::WorldSphConfig;
    auto cls = add_class<C>(world, "PySphConfig", "Configuration for an SPH particle simulation.");
    no_constructor(cls);
    cls.def_static("water", &C::water, "Create a default water-like SPH configuration.");
    auto scalar = [&cls](const char* name, double sp::SphParams::*member, const char* doc) {
        cls.def_prop_rw(
            name, [member](const C& c) { return c.params.*member; },
            [member](C& c, double v) { c.params.*member = v; }, nb::for_setter(nb::arg(name)), doc);
    };
    scalar("h", &sp::SphParams::h, "Smoothing length (kernel radius).");
    scalar("rest_density", &sp::SphParams::rest_density, "Reference density (kg/m^3).");
    scalar("stiffness", &sp::SphParams::stiffness, "Pressure stiffness constant k.");
    scalar("viscosity", &sp::SphParams::viscosity, "Dynamic viscosity coefficient.");
    cls.def_prop_rw(
        "gravity", [](const C& c) { return c.params.gravity; }, [](C& c, Vec3 v) { c.params.gravity = v.get(); },
        nb::for_setter(nb::arg("gravity")), "Gravity `[gx, gy, gz]`.");
    scalar("particle_mass", &sp::SphParams::particle_mass, "Particle mass.");
}

void bind_sph_sim(nb::module_& world) {
    using S = sp::WorldSphSim;
    auto cls = add_class<S>(world, "PySphSim",
                            "PySphSim(config)\n--\n\n"
                            "SPH particle simulation (simplified 3-D, poly6/spiky kernels).");
    cls.def(nb::init<const sp::WorldSphConfig&>(), nb::arg("config"));
    cls.def(
        "add_particle", [](S& s, Vec3 pos) { s.add_particle(pos.get()); }, nb::arg("pos"),
        "Add a particle at position `[x, y, z]` with zero velocity.");
    cls.def(
        "add_particle_block",
        [](S& s, Vec3 origin, U64 nx, U64 ny, U64 nz, double dx) {
            const auto o = origin.get();
            const std::uint64_t x = nx.get(), y = ny.get(), z = nz.get();
            s.add_particle_block(o, x, y, z, dx);
        },
        nb::arg("origin"), nb::arg("nx"), nb::arg("ny"), nb::arg("nz"), nb::arg("dx"),
        "Add nx * ny * nz particles on a cubic lattice of spacing `dx` starting at `origin`.");
    cls.def("step", &S::step, nb::arg("dt"), "Advance the simulation by `dt` (leapfrog integration).");
    cls.def("time", &S::time, "Accumulated simulation time.");
    cls.def("particle_count", [](const S& s) { return s.particle_count(); }, "Number of particles.");
    cls.def(
        "position", [](const S& s, USize i) { return s.position(i.get()); }, nb::arg("i"),
        "Position `[x, y, z]` of particle `i`, or None.");
    cls.def(
        "velocity", [](const S& s, USize i) { return s.velocity(i.get()); }, nb::arg("i"),
        "Velocity `[vx, vy, vz]` of particle `i`, or None.");
    cls.def(
        "density", [](const S& s, USize i) { return s.density(i.get()); }, nb::arg("i"),
        "Density of particle `i`, or None.");
    cls.def(
        "pressure", [](const S& s, USize i) { return s.pressure(i.get()); }, nb::arg("i"),
        "Pressure of particle `i`, or None.");
    cls.def(
        "smoothing_length", [](const S& s) { return s.params().h; }, "Smoothing length h.");
    cls.def(
        "rest_density", [](const S& s) { return s.params().rest_density; }, "Rest density.");
    cls.def(
        "particle_mass", [](const S& s) { return s.params().particle_mass; }, "Particle mass.");
    cls.def(
        "all_positions", [](const S& s) { return s.all_positions(); },
        "All positions as a flat list `[x0, y0, z0, x1, ...]`.");
    cls.def(
        "all_velocities", [](const S& s) { return s.all_velocities(); },
        "All velocities as a flat list `[vx0, vy0, vz0, vx1, ...]`.");
}

}  // namespace

void register_world_sph(nb::module_& world) {
    bind_sph_config(world);
    bind_sph_sim(world);
}

}  // namespace quorvindel::py
