// The world submodule's D2Q9 grid, its configuration and the PyLbmBinding
// handle over the same grid.
#include <cstdint>
#include <new>

#include "bindings/common/bindings.hpp"
#include "bindings/common/interruptible.hpp"
#include "bindings/common/registration.hpp"
#include "core/lbm/world_lbm_grid.hpp"

namespace quorvindel::py {

namespace lb = quorvindel::lbm;

namespace {

// Binds WorldLbmConfig as PyLbmConfig with a constructor, four read-write properties, a preset and
// the relaxation rate.
void bind_lbm_config(nb::module_& world) {
    using C = lb::WorldLbmConfig;
    auto cls = add_class<C>(world, "PyLbmConfig",
                            "PyLbmConfig(width, height, viscosity)\n--\n\n"
                            "Configuration for a 2-D D2Q9 Lattice-Boltzmann simulation.");
    cls.def(
        "__init__",
        [](C* self, U64 width, U64 height, double viscosity) {
            const std::uint64_t w = width.get(), h = height.get();
            // For a custom __init__, nanobind hands over uninitialised storage, so the config is
            // constructed in place with placement new; this is why <new> is included.
            new (self) C(w, h, viscosity);
        },
        nb::arg("width"), nb::arg("height"), nb::arg("viscosity"));
    // Each setter writes its field directly rather than rebuilding the config, so whatever the
    // constructor does with its arguments does not apply to later assignments.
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
    // With the docstring's formula, ν = 0.1 gives ω = 1 / 0.8 = 1.25; a larger viscosity lowers
    // the rate.
    cls.def("omega", &C::omega, "Relaxation rate ω = 1 / (3ν + 0.5).");
}

// Binds WorldLbmGrid as PyLbmGrid. Here width, height and step_count are plain methods, so Python
// calls them with parentheses.
void bind_lbm_grid(nb::module_& world) {
    using G = lb::WorldLbmGrid;
    auto cls =
        add_class<G>(world, "PyLbmGrid",
                     "PyLbmGrid(config)\n--\n\n"
                     "D2Q9 Lattice-Boltzmann grid simulation.\n\n"
                     "BGK collision with a constant body force and periodic streaming on both axes.\n\n"
                     "The body force drives the flow at half its value: the collision shifts the equilibrium\n"
                     "velocity by F / (2\u03c9), so the velocity grows by F / 2 per step instead of F. Configure\n"
                     "twice the acceleration for the textbook flow.");
    cls.def(nb::init<const lb::WorldLbmConfig&>(), nb::arg("config"),
            "A grid of `config` (lattice units), every cell at rest with density 1.");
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
    // Cell (x, y) sits at index y * width + x. On a grid 4 wide, cell (1, 2) is entry 9.
    cls.def("density_field", &G::density_field, "Density of every cell, row-major (index y * width + x).");
    // Each cell takes two entries, so cell 9 has ux at index 18 and uy at index 19. The list is
    // twice the density field's length.
    cls.def("velocity_field", &G::velocity_field,
            "Velocity of every cell as a flat list `[ux0, uy0, ux1, uy1, ...]`, row-major.");
}

// Holds one grid by value, giving PyLbmBinding its own Python type and method names over the same
// core grid.
struct LbmBinding {
    lb::WorldLbmGrid grid;
};

// Every method of PyLbmBinding works through the wrapped grid. It adds cell_count, the speed field
// and the mean and maximum statistics, none of which PyLbmGrid exposes.
void bind_lbm(nb::module_& world) {
    using B = LbmBinding;
    auto cls = add_class<B>(world, "PyLbmBinding",
                            "Two-dimensional lattice Boltzmann grid handle (D2Q9, periodic).\n\n"
                            "It drives one PyLbmGrid, whose body force acts at half its value (see PyLbmGrid).");
    cls.def(
        "__init__",
        [](B* self, U64 width, U64 height, double viscosity) {
            // The configuration floors the viscosity at 1e-6 (NaN included).
            const lb::WorldLbmConfig config(width, height, viscosity);
            // The grid is built from the local config, and the handle is aggregate-initialised
            // into nanobind's uninitialised storage by placement new.
            new (self) B{lb::WorldLbmGrid(config)};
        },
        nb::arg("width"), nb::arg("height"), nb::arg("viscosity"),
        "A width \u00d7 height grid with this viscosity (at least 1e-6) and no body force, every cell at rest\n"
        "with density 1.");
    // A static factory returning a new handle whose grid is built from config. It is the way to
    // get a body force, since __init__ sets none.
    cls.def_static(
        "from_config", [](const lb::WorldLbmConfig& config) { return B{lb::WorldLbmGrid(config)}; }, nb::arg("config"),
        "Create from an explicit `PyLbmConfig`.");
    cls.def("step", [](B& b) { b.grid.step(); }, "Advance the simulation by one LBM step.");
    // Steps once per iteration through repeat_interruptible, so Ctrl-C can stop between steps.
    // Unlike run_interruptible, it has no shortcut for a grid without cells, and the count arrives
    // as a U32.
    cls.def(
        "run_steps", [](B& b, U32 n_steps) { repeat_interruptible(n_steps, [&] { b.grid.step(); }); },
        nb::arg("n_steps"), "Advance by `n_steps` LBM steps.");
    cls.def("grid_width", [](const B& b) { return b.grid.width(); }, "Cells along x.");
    cls.def("grid_height", [](const B& b) { return b.grid.height(); }, "Cells along y.");
    // The grid holds width·height cells, so the product fits.
    cls.def("cell_count", [](const B& b) { return b.grid.width() * b.grid.height(); }, "Number of cells.");
    cls.def("step_count", [](const B& b) { return b.grid.step_count(); }, "Number of completed steps.");
    cls.def(
        "get_density_flat", [](const B& b) { return b.grid.density_field(); },
        "Density of every cell, row-major (index y * width + x).");
    cls.def(
        "get_velocity_flat", [](const B& b) { return b.grid.velocity_field(); },
        "Velocity of every cell [ux0, uy0, ux1, uy1, ...], row-major.");
    // Speed per cell in the same row-major order as get_density_flat, so entry i of both lists
    // belongs to the same cell.
    cls.def("get_speed_flat", [](const B& b) { return b.grid.speed_field(); }, "Speed of every cell, row-major.");
    cls.def("mean_density", [](const B& b) { return b.grid.mean_density(); }, "Mean cell density (0.0 without cells).");
    cls.def("max_speed", [](const B& b) { return b.grid.max_speed(); }, "Largest cell speed (at least 0.0).");
}

}  // namespace

// Registers PyLbmConfig before PyLbmGrid, whose constructor takes that config type.
void register_world_lbm_grid(nb::module_& world) {
    bind_lbm_config(world);
    bind_lbm_grid(world);
}

// Registered separately so the caller can place PyLbmBinding in the world module's order. Its
// from_config also takes the PyLbmConfig type.
void register_world_lbm_binding(nb::module_& world) { bind_lbm(world); }

}  // namespace quorvindel::py
