// The lbm submodule: boundary labels, configurations, the 2-D simulation with
// its diagnostics, the MRT rate record and the statistics record. The 3-D
// simulation and the boundary functions come in through lbm_hooks.hpp.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/lbm/lbm_hooks.hpp"
#include "core/lbm/lbm3d_config.hpp"
#include "core/lbm/lbm_config.hpp"
#include "core/lbm/lbm_simulation.hpp"
#include "core/lbm/mrt_relaxation.hpp"

namespace quorvindel::py {

namespace lb = quorvindel::lbm;

namespace {

// List properties take their first N values; a shorter sequence leaves the
// field unchanged.
template <std::size_t N>
void assign_leading(std::array<double, N>& field, nb::handle v) {
    // Converts the Python sequence to doubles before any field changes, so a conversion failure
    // leaves the array untouched.
    const std::vector<double> values = to_f64_list(v, "v");
    // Extra values beyond N are ignored. For N = 2, `[1.0]` leaves the field as it was, and `[1.0,
    // 2.0, 3.0]` stores 1.0 and 2.0.
    if (values.size() < N) return;
    for (std::size_t i = 0; i < N; ++i) field[i] = values[i];
}

// Exposes the five boundary labels under these Python names.
void bind_boundary(nb::module_& sub) {
    bind_enum<lb::LbmBoundary>(sub, "LbmBoundary", "Boundary condition type for an LBM cell.",
                               {{"Fluid", lb::LbmBoundary::Fluid},
                                {"NoSlipWall", lb::LbmBoundary::NoSlipWall},
                                {"Periodic", lb::LbmBoundary::Periodic},
                                {"Inlet", lb::LbmBoundary::Inlet},
                                {"Outlet", lb::LbmBoundary::Outlet}});
}

// 2-D configuration: grid size, viscosity, body force and the initial density and velocity.
void bind_config(nb::module_& sub) {
    auto cls =
        add_class<lb::LbmConfig>(sub, "PyLbmConfig",
                                 "PyLbmConfig(width, height, viscosity)\n--\n\nConfiguration for the LBM simulation.");
    cls.def(
        "__init__",
        [](lb::LbmConfig* self, U64 width, U64 height, double viscosity) {
            // Integer arguments arrive wrapped and are unwrapped with `get()` before reaching the
            // config constructor.
            new (self) lb::LbmConfig(width.get(), height.get(), viscosity);
        },
        nb::arg("width"), nb::arg("height"), nb::arg("viscosity"));
    // The two presets are static factories returning ready-made configurations.
    cls.def_static("channel_flow", &lb::LbmConfig::channel_flow, "Channel flow (128×32, Poiseuille-like body force).");
    cls.def_static("lid_driven_cavity", &lb::LbmConfig::lid_driven_cavity,
                   "Lid-driven cavity (64×64, viscosity=0.01).");
    // For example, ν = 0.01 gives ω = 1 / (0.03 + 0.5) ≈ 1.887, and ν = 1/6 gives ω = 1.
    cls.def("omega", &lb::LbmConfig::omega, "Compute the BGK relaxation rate ω = 1/(3ν + 0.5).");
    // The getter returns the stored width, and the setter unwraps its integer before storing it.
    // `height` follows the same pattern.
    cls.def_prop_rw(
        "width", [](const lb::LbmConfig& c) { return c.width; },
        [](lb::LbmConfig& c, U64 width) { c.width = width.get(); }, "Grid width (number of cells in X direction).");
    cls.def_prop_rw(
        "height", [](const lb::LbmConfig& c) { return c.height; },
        [](lb::LbmConfig& c, U64 height) { c.height = height.get(); }, "Grid height (number of cells in Y direction).");
    cls.def_rw("viscosity", &lb::LbmConfig::viscosity, "Kinematic viscosity ν. Controls the BGK relaxation rate.");
    // The list setters go through `assign_leading`, so a list that is too short is ignored rather
    // than rejected.
    cls.def_prop_rw(
        "body_force", [](const lb::LbmConfig& c) { return c.body_force; },
        [](lb::LbmConfig& c, Typed<Floats> v) { assign_leading(c.body_force, v); }, "Body force `[fx, fy]` as a list.");
    cls.def_rw("init_density", &lb::LbmConfig::init_density, "Initial uniform density.");
    cls.def_prop_rw(
        "init_velocity", [](const lb::LbmConfig& c) { return c.init_velocity; },
        [](lb::LbmConfig& c, Typed<Floats> v) { assign_leading(c.init_velocity, v); },
        "Initial velocity `[ux, uy]` as a list.");
}

// 3-D counterpart of `bind_config`, with three dimensions and three-component force and velocity.
void bind_config_3d(nb::module_& sub) {
    auto cls = add_class<lb::Lbm3dConfig>(
        sub, "PyLbm3dConfig",
        "PyLbm3dConfig(nx, ny, nz, viscosity)\n--\n\nConfiguration for a 3-D D3Q19 LBM simulation.");
    cls.def(
        "__init__",
        [](lb::Lbm3dConfig* self, U64 nx, U64 ny, U64 nz, double viscosity) {
            // All three sizes are unwrapped before construction.
            new (self) lb::Lbm3dConfig(nx.get(), ny.get(), nz.get(), viscosity);
        },
        nb::arg("nx"), nb::arg("ny"), nb::arg("nz"), nb::arg("viscosity"));
    cls.def_static("small", &lb::Lbm3dConfig::small, "Small 3-D test configuration (8×8×8).");
    // The same formula as in 2-D: ν = 1/6 gives ω = 1 / (0.5 + 0.5) = 1.
    cls.def("omega", &lb::Lbm3dConfig::omega, "Compute the BGK relaxation rate ω = 1/(3ν + 0.5).");
    cls.def_prop_rw(
        "nx", [](const lb::Lbm3dConfig& c) { return c.nx; }, [](lb::Lbm3dConfig& c, U64 nx) { c.nx = nx.get(); },
        "Grid width (X dimension).");
    cls.def_prop_rw(
        "ny", [](const lb::Lbm3dConfig& c) { return c.ny; }, [](lb::Lbm3dConfig& c, U64 ny) { c.ny = ny.get(); },
        "Grid depth (Y dimension).");
    cls.def_prop_rw(
        "nz", [](const lb::Lbm3dConfig& c) { return c.nz; }, [](lb::Lbm3dConfig& c, U64 nz) { c.nz = nz.get(); },
        "Grid height (Z dimension).");
    cls.def_rw("viscosity", &lb::Lbm3dConfig::viscosity, "Kinematic viscosity.");
    // With N = 3, a two-value list leaves the 3-D body force unchanged.
    cls.def_prop_rw(
        "body_force", [](const lb::Lbm3dConfig& c) { return c.body_force; },
        [](lb::Lbm3dConfig& c, Typed<Floats> v) { assign_leading(c.body_force, v); },
        "Body force `[fx, fy, fz]` as a list.");
    cls.def_rw("init_density", &lb::Lbm3dConfig::init_density, "Initial uniform density.");
    cls.def_prop_rw(
        "init_velocity", [](const lb::Lbm3dConfig& c) { return c.init_velocity; },
        [](lb::Lbm3dConfig& c, Typed<Floats> v) { assign_leading(c.init_velocity, v); },
        "Initial velocity `[ux, uy, uz]` as a list.");
}

// Worked example for the class text: F = 2e-5 with ρ = 1 raises a free periodic velocity by 1e-5
// per step. Configuring 4e-5 gives the textbook rate of 2e-5.
constexpr const char* kSimulationDoc =
    "PyLbmSimulation(config)\n--\n\n"
    "A 2-D D2Q9 Lattice-Boltzmann fluid simulation.\n\n"
    "Supports:\n"
    "- BGK (single-relaxation-time) collision\n"
    "- Periodic streaming\n"
    "- No-slip bounce-back walls via a boundary map\n"
    "- Velocity and density field extraction\n"
    "- Lid-driven velocity boundary on the top row\n\n"
    "Every edge is periodic: the Periodic, Inlet and Outlet labels change nothing, and inflow and\n"
    "outflow come only from zou_he_velocity_inlet and zou_he_pressure_outlet.\n\n"
    "The body force drives the flow at half its value: the collision shifts the equilibrium velocity\n"
    "by F / (2\u03c9\u03c1), so in a free periodic grid the velocity grows by F / (2\u03c1) per step, and a\n"
    "Poiseuille channel reaches half the textbook profile (peak F\u00b7H\u00b2 / (16\u03c1\u03bd) instead of\n"
    "F\u00b7H\u00b2 / (8\u03c1\u03bd)). Configure twice the force for the textbook flow.";

// The 2-D simulation: setup of walls and lid, stepping, and the field and scalar diagnostics read
// between steps.
void bind_simulation(nb::module_& sub) {
    using Sim = lb::LbmSimulation;
    auto cls = add_class<Sim>(sub, "PyLbmSimulation", kSimulationDoc);
    // Starts from every cell labelled Fluid, so walls and obstacles must be added before stepping
    // for them to shape the flow.
    cls.def(nb::init<const lb::LbmConfig&>(), nb::arg("config"),
            "A simulation of `config` (lattice units): every cell Fluid at the equilibrium of init_density and\n"
            "init_velocity, no lid. The body force acts at half its value (see the class text).");
    cls.def_prop_ro("width", &Sim::width, "Grid width.");
    cls.def_prop_ro("height", &Sim::height, "Grid height.");
    cls.def_prop_ro("step_count", &Sim::step_count, "Number of completed steps.");
    cls.def("step", &Sim::step, "Advance the simulation by one step (collision, lid, streaming, bounce-back).");
    // The count is unwrapped and handed to `run_interruptible` with the simulation, rather than
    // looping over `step` here.
    cls.def("run", [](Sim& s, U64 steps) { run_interruptible(s, steps.get()); }, nb::arg("steps"), "Run `n` steps.");
    cls.def(
        "get_boundary", [](const Sim& s, U64 x, U64 y) { return s.get_boundary(x.get(), y.get()); }, nb::arg("x"),
        nb::arg("y"), "Boundary type of cell (x, y); None if out of bounds.");
    // Out-of-range coordinates are ignored rather than raising, so a typo in (x, y) changes
    // nothing silently.
    cls.def(
        "set_boundary", [](Sim& s, U64 x, U64 y, lb::LbmBoundary b) { s.set_boundary(x.get(), y.get(), b); },
        nb::arg("x"), nb::arg("y"), nb::arg("btype"),
        "Set the boundary type of cell (x, y); ignored if out of bounds.");
    cls.def("add_top_wall", &Sim::add_top_wall, "Mark the top row (y = height - 1) as `NoSlipWall`.");
    cls.def("add_bottom_wall", &Sim::add_bottom_wall, "Mark the bottom row (y = 0) as `NoSlipWall`.");
    cls.def("add_enclosing_walls", &Sim::add_enclosing_walls,
            "Mark all four enclosing walls as `NoSlipWall` (cavity setup).");
    // Every cell within distance r of the centre becomes NoSlipWall, so r = 0 marks only the
    // centre cell.
    cls.def(
        "add_circular_obstacle",
        [](Sim& s, U64 cx, U64 cy, U64 r) { s.add_circular_obstacle(cx.get(), cy.get(), r.get()); }, nb::arg("cx"),
        nb::arg("cy"), nb::arg("r"), "Mark every cell within distance `r` of (cx, cy) as `NoSlipWall`.");
    cls.def(
        "set_lid_velocity",
        [](Sim& s, Typed<Floats> vel) {
            // None clears the lid. Any other value is first converted to a list of doubles and
            // passed on as the new lid velocity.
            if (vel.is_none()) return s.set_lid_velocity(std::nullopt);
            s.set_lid_velocity(to_f64_list(vel, "vel"));
        },
        nb::arg("vel").none(),
        "Set the lid velocity `[ux, uy]` imposed on the top row each step; None removes the lid.");
    // Returns the same lid state that `set_lid_velocity` stores, with None meaning no lid.
    cls.def("get_lid_velocity", &Sim::lid_velocity, "The lid velocity `[ux, uy]`, or None when there is no lid.");
    cls.def("reset_to_equilibrium", &Sim::reset_to_equilibrium, nb::arg("rho"), nb::arg("ux"), nb::arg("uy"),
            "Set every cell to the equilibrium of density `rho` and velocity (ux, uy).");

    // Out-of-bounds cells read as density 0 rather than raising.
    cls.def(
        "density_at", [](const Sim& s, U64 x, U64 y) { return s.density_at(x.get(), y.get()); }, nb::arg("x"),
        nb::arg("y"), "Macroscopic density at cell (x, y). Returns 0 if out of bounds.");
    cls.def(
        "velocity_at", [](const Sim& s, U64 x, U64 y) { return s.velocity_at(x.get(), y.get()); }, nb::arg("x"),
        nb::arg("y"),
        "Macroscopic velocity `[ux, uy]` at cell (x, y). Returns `[0, 0]` for out-of-bounds or wall cells.");
    // Cell (x, y) sits at index y·width + x. With width 4, cell (1, 2) is index 9, and its
    // velocity occupies entries 18 and 19 of the velocity field.
    cls.def("get_density_field", &Sim::density_field,
            "Density of every cell as a flat list, row-major (y outer, x inner).");
    cls.def("get_velocity_field", &Sim::velocity_field,
            "Velocity of every cell as a flat list `[ux0, uy0, ux1, uy1, ...]`, row-major (y outer, x inner).");
    cls.def("speed_field", &Sim::speed_field, "Speed |u| of every cell as a flat list, row-major (y outer, x inner).");
    // The outermost rows and columns always read 0, because central differences need a neighbour
    // on each side.
    cls.def("vorticity_field", &Sim::vorticity_field,
            "Z-vorticity ∂uy/∂x − ∂ux/∂y of every cell (central differences, 0 on the outer frame), row-major.");
    // Wall cells are left out, so adding obstacles changes the averaging set.
    cls.def("mean_density", &Sim::mean_density, "Mean density over the non-wall cells.");
    cls.def("max_speed", &Sim::max_speed, "Largest speed over the non-wall cells.");
    cls.def("enstrophy", &Sim::enstrophy, "Enstrophy (0.5 ∫ ω² dA) — scalar measure of total vorticity.");
    // The caller supplies the argument, and the characteristic length is height / 2, so a grid of
    // height 32 uses L = 16.
    cls.def("reynolds_number", &Sim::reynolds_number, nb::arg("omega"),
            "Re = L * U / ν (characteristic length = height/2)");
    cls.def("fluid_cell_count", &Sim::fluid_cell_count, "Number of cells labelled `Fluid`.");
    cls.def("wall_cell_count", &Sim::wall_cell_count, "Number of cells labelled `NoSlipWall`.");
    // Snapshots the diagnostics into an LbmStats record whose fields mirror the methods above.
    cls.def("collect_stats", &Sim::collect_stats, "Collect per-step statistics.");
}

// Nine per-moment relaxation rates, all derived from one viscosity and then individually writable.
void bind_mrt(nb::module_& sub) {
    auto cls = add_class<lb::MrtRelaxation>(
        sub, "MrtRelaxation",
        "MrtRelaxation(viscosity)\n--\n\nMRT relaxation rates for D2Q9 (9 rates, one per moment).");
    cls.def(nb::init<double>(), nb::arg("viscosity"));
    // The static form builds exactly what the constructor builds, for callers who prefer a named
    // factory.
    cls.def_static(
        "from_viscosity", [](double viscosity) { return lb::MrtRelaxation(viscosity); }, nb::arg("viscosity"),
        "Create MRT parameters from kinematic viscosity ν (static method).");
    cls.def_rw("s0", &lb::MrtRelaxation::s0, "Relaxation rate for density (s0).");
    cls.def_rw("s1", &lb::MrtRelaxation::s1, "Relaxation rate for energy (s1).");
    cls.def_rw("s2", &lb::MrtRelaxation::s2, "Relaxation rate for energy squared (s2).");
    cls.def_rw("s3", &lb::MrtRelaxation::s3, "Relaxation rate for x-momentum (s3) — usually 1 (skip).");
    cls.def_rw("s4", &lb::MrtRelaxation::s4, "Relaxation rate for energy·x (s4).");
    cls.def_rw("s5", &lb::MrtRelaxation::s5, "Relaxation rate for y-momentum (s5) — usually 1 (skip).");
    cls.def_rw("s6", &lb::MrtRelaxation::s6, "Relaxation rate for energy·y (s6).");
    // Per the docstrings, the two stress rates s7 and s8 carry 1/τ and so set the viscosity.
    cls.def_rw("s7", &lb::MrtRelaxation::s7, "Relaxation rate for stress-xx (s7 = 1/τ).");
    cls.def_rw("s8", &lb::MrtRelaxation::s8, "Relaxation rate for stress-xy (s8 = 1/τ).");
    // Order is s0 through s8, matching the field names.
    cls.def("as_array", &lb::MrtRelaxation::as_array, "The nine rates `[s0, ..., s8]` as a list.");
}

// A read-only record. Python cannot construct one; in this module it comes from `collect_stats`.
void bind_stats(nb::module_& sub) {
    auto cls = add_class<lb::LbmStats>(sub, "LbmStats", "Per-step statistics for a 2-D LBM simulation.");
    // Without a constructor, Python code cannot create a record with made-up values.
    no_constructor(cls);
    cls.def_ro("step_count", &lb::LbmStats::step_count, "Step count.");
    cls.def_ro("mean_density", &lb::LbmStats::mean_density, "Mean density.");
    cls.def_ro("max_speed", &lb::LbmStats::max_speed, "Maximum speed.");
    cls.def_ro("enstrophy", &lb::LbmStats::enstrophy, "Enstrophy.");
    cls.def_ro("fluid_cell_count", &lb::LbmStats::fluid_cell_count, "Number of fluid cells.");
    cls.def_ro("wall_cell_count", &lb::LbmStats::wall_cell_count, "Number of wall cells.");
}

}  // namespace

// Builds the lbm submodule. The 3-D simulation and the boundary functions come from
// `lbm_hooks.hpp` and are added to the same submodule before it is attached to `m`.
void register_lbm_module(nb::module_& m) {
    nb::module_ sub = new_submodule("lbm");
    bind_boundary(sub);
    bind_config(sub);
    bind_simulation(sub);
    bind_config_3d(sub);
    // The 3-D simulation is registered after its config class, matching the 2-D order of config
    // before simulation.
    register_lbm3d_simulation(sub);
    bind_mrt(sub);
    bind_stats(sub);
    register_lbm_boundary_functions(sub);
    // Attaching comes last, after every class and function is in the submodule.
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
