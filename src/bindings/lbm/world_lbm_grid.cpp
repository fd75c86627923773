// The world submodule's fluid classes: the D2Q9 grid with its configuration
// and the SPH particle fluid with its configuration.
#include <cstdint>

#include "bindings/common/convert.hpp"
#include "bindings/common/registration.hpp"
#include "core/lbm/world_lbm_grid.hpp"
#include "core/sph/world_sph.hpp"

namespace quorvindel::py {

namespace lb = quorvindel::lbm;
namespace sp = quorvindel::sph;

namespace {

void bind_lbm_config(nb::module_& world) {
    using C = lb::WorldLbmConfig;
    auto cls = add_class<C>(world, "PyLbmConfig",
                            "PyLbmConfig(width, height, viscosity)\n--\n\n"
                            "Configuration for a 2-D D2Q9 Lattice-Boltzmann simulation.");
    cls.def(
        "__init__",
        [](C* self, U64 width, U64 height, double viscosity) {
            const std::uint64_t w = width.get(), h = height.get();
            new (self) C(w, h, viscosity);
        },
        nb::arg("width"), nb::arg("height"), nb::arg("viscosity"));
    cls.def_prop_rw(
        "width", [](const C& c) { return c.width; }, [](C& c, U64 v) { c.width = v.get(); },
        nb::for_setter(nb::arg("width")), "Grid width (number of cells in X direction).");
    cls.def_prop_rw(
        "height", [](const C& c) { return c.height; }, [](C& c, U64 v) { c.height = v.get(); },
        nb::for_setter(nb::arg("height")), "Grid height (number of cells in Y direction).");
    cls.def_prop_rw(
        "viscosity", [](const C& c) { return c.viscosity; }, [](C& c, double v) { c.viscosity = v; },
        nb::for_setter(nb::arg("viscosity")), "Kinematic viscosity (nu). Controls the relaxation rate.");
    cls.def_prop_rw(
        "body_force", [](const C& c) { return c.body_force; }, [](C& c, Vec2 v) { c.body_force = v.get(); },
        nb::for_setter(nb::arg("body_force")), "External body-force acceleration `[fx, fy]` applied to the fluid.");
    cls.def_static("lid_driven_cavity", &C::lid_driven_cavity,
                   "Create a default lid-driven cavity configuration (64×64).");
    cls.def("omega", &C::omega, "Relaxation rate ω = 1 / (3ν + 0.5).");
}

void bind_lbm_grid(nb::module_& world) {
    using G = lb::WorldLbmGrid;
    auto cls = add_class<G>(world, "PyLbmGrid",
                            "PyLbmGrid(config)\n--\n\n"
                            "D2Q9 Lattice-Boltzmann grid simulation.\n\n"
                            "BGK collision with a constant body force and periodic streaming on both axes.");
    cls.def(nb::init<const lb::WorldLbmConfig&>(), nb::arg("config"));
    cls.def("step", &G::step,
            "Advance the simulation by one LBM time step.\n\n"
            "Collision (BGK with body-force shift) followed by periodic streaming.");
    cls.def("width", &G::width, "Grid width.");
    cls.def("height", &G::height, "Grid height.");
    cls.def("step_count", &G::step_count, "Number of completed steps.");
    cls.def(
        "density_at", [](const G& g, U64 x, U64 y) { return g.density_at(x.get(), y.get()); }, nb::arg("x"),
        nb::arg("y"), "Density at cell (x, y); 0 if out of bounds.");
    cls.def(
        "velocity_at", [](const G& g, U64 x, U64 y) { return g.velocity_at(x.get(), y.get()); }, nb::arg("x"),
        nb::arg("y"), "Velocity `[ux, uy]` at cell (x, y); `[0, 0]` if out of bounds.");
    cls.def("density_field", &G::density_field, "Density of every cell, row-major (index y * width + x).");
    cls.def("velocity_field", &G::velocity_field,
            "Velocity of every cell as a flat list `[ux0, uy0, ux1, uy1, ...]`, row-major.");
}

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

void register_world_fluids(nb::module_& world) {
    bind_lbm_config(world);
    bind_lbm_grid(world);
    bind_sph_config(world);
    bind_sph_sim(world);
}

}  // namespace quorvindel::py
