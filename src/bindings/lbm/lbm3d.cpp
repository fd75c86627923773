// The lbm submodule's 3-D simulation and its three boundary functions.
#include <cstdint>

#include "bindings/common/bindings.hpp"
#include "bindings/lbm/lbm_hooks.hpp"
#include "core/lbm/lbm3d_simulation.hpp"
#include "core/lbm/lbm_boundary_functions.hpp"

namespace quorvindel::py {

namespace lb = quorvindel::lbm;

namespace {

// The text follows the layout CPython uses for a text signature: the call form, a "--" line, a
// blank line, then the description.
constexpr const char* kSimulation3dDoc =
    "PyLbm3dSimulation(config)\n--\n\n"
    "A 3-D D3Q19 Lattice-Boltzmann simulation.\n\n"
    "Supports BGK collision, periodic streaming, and bounce-back walls.";

}  // namespace

// Binds lb::Lbm3dSimulation under the Python name PyLbm3dSimulation. Every lambda below only
// unwraps its U64 arguments with get() and forwards them, so bounds checks and wall rules stay
// with the C++ methods.
void register_lbm3d_simulation(nb::module_& sub) {
    using Sim = lb::Lbm3dSimulation;
    auto cls = add_class<Sim>(sub, "PyLbm3dSimulation", kSimulation3dDoc);
    cls.def(nb::init<const lb::Lbm3dConfig&>(), nb::arg("config"),
            "A simulation of `config` (lattice units): every cell Fluid at the equilibrium of init_density and\n"
            "init_velocity. Every edge is periodic.\n"
            "\n"
            "The body force drives the flow at half its value: the collision shifts the equilibrium velocity\n"
            "by F / (2\u03c9\u03c1), so in a free periodic grid the velocity grows by F / (2\u03c1) per step, and a\n"
            "Poiseuille channel reaches half the textbook profile. Configure twice the force for the textbook\n"
            "flow.");
    // Bound as a read-only property, so Python reads sim.step_count without a call, unlike the
    // method of the same name on PyLbmGrid.
    cls.def_prop_ro("step_count", &Sim::step_count, "Step count.");
    cls.def("step", &Sim::step, "Advance the simulation by one D3Q19 step (BGK + streaming + bounce-back).");
    // Goes through run_interruptible. With cells it calls step() once per step, so Ctrl-C can stop
    // a long run between steps. With no cells it hands the whole count to Sim::run.
    cls.def(
        "run", [](Sim& s, U64 steps) { run_interruptible(s, steps.get()); }, nb::arg("steps"), "Run `steps` steps.");
    cls.def(
        "density_at", [](const Sim& s, U64 x, U64 y, U64 z) { return s.density_at(x.get(), y.get(), z.get()); },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), "Density at cell (x, y, z); 0 if out of bounds.");
    cls.def(
        "velocity_at", [](const Sim& s, U64 x, U64 y, U64 z) { return s.velocity_at(x.get(), y.get(), z.get()); },
        nb::arg("x"), nb::arg("y"), nb::arg("z"),
        "Velocity `[ux, uy, uz]` at cell (x, y, z); `[0, 0, 0]` for out-of-bounds or wall cells.");
    cls.def("density_field", &Sim::density_field, "Flat density field (length = nx * ny * nz).");
    // Returns the sizes as a tuple so Python can unpack them. Their product is the length of
    // density_field; for example, 4 × 3 × 2 gives 24 entries.
    cls.def(
        "dimensions", [](const Sim& s) { return std::make_tuple(s.nx(), s.ny(), s.nz()); },
        "Grid dimensions as a tuple `(nx, ny, nz)`.");
    cls.def(
        "get_boundary", [](const Sim& s, U64 x, U64 y, U64 z) { return s.get_boundary(x.get(), y.get(), z.get()); },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), "Boundary type of cell (x, y, z); None if out of bounds.");
    // The boundary argument is named btype in Python, so keyword callers pass btype=..., not b=.
    cls.def(
        "set_boundary",
        [](Sim& s, U64 x, U64 y, U64 z, lb::LbmBoundary b) { s.set_boundary(x.get(), y.get(), z.get(), b); },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("btype"),
        "Set the boundary type of cell (x, y, z); ignored if out of bounds.");
}

void register_lbm_boundary_functions(nb::module_& sub) {
    add_function(
        sub, "apply_moving_wall_3d",
        [](lb::Lbm3dSimulation& sim, U64 z_layer, Typed<Floats> vel) {
            const std::uint64_t z = z_layer.get();
            // Converts the typed float sequence with to_f64_list and hands it, with the unwrapped
            // layer index, to the core moving-wall routine.
            lb::apply_moving_wall_3d(sim, z, to_f64_list(vel));
        },
        nb::arg("sim"), nb::arg("z_layer"), nb::arg("vel"),
        "Apply a moving-wall (Zou-He) velocity boundary to a row of cells.");
    // The inlet and outlet take lb::LbmSimulation, not the 3-D simulation that
    // apply_moving_wall_3d takes.
    add_function(
        sub, "zou_he_velocity_inlet",
        [](lb::LbmSimulation& sim, double ux_in) { lb::zou_he_velocity_inlet(sim, ux_in); }, nb::arg("sim"),
        nb::arg("ux_in"), "Zou-He inlet boundary condition: prescribe velocity at x=0.");
    add_function(
        sub, "zou_he_pressure_outlet", [](lb::LbmSimulation& sim) { lb::zou_he_pressure_outlet(sim); }, nb::arg("sim"),
        "Zou-He outlet boundary condition: prescribe zero-gradient at x = width-1.");
}

}  // namespace quorvindel::py
