// The world submodule's D2Q9 grid and its configuration.
#include <cstdint>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/lbm/world_lbm_grid.hpp"

namespace quorvindel::py {

namespace lb = quorvindel::lbm;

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

}  // namespace

void register_world_lbm_grid(nb::module_& world) {
    bind_lbm_config(world);
    bind_lbm_grid(world);
}

}  // namespace quorvindel::py
