// World classes that drive a solver through plain numbers and flat lists:
// PyMdBinding (molecular dynamics) and PyFemBinding (plane-stress finite
// elements).
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "bindings/convert.hpp"
#include "bindings/interruptible.hpp"
#include "bindings/registration.hpp"
#include "core/fem/model.hpp"
#include "core/fem/static_solver.hpp"
#include "core/md/simulation.hpp"

namespace quorvindel::py {

namespace {

namespace md = quorvindel::md;
namespace fem = quorvindel::fem;

// Largest value ignoring NaN, raised to at least 0.0 (0.0 when empty).
double max_at_least_zero(const std::vector<double>& values) {
    // Starting at negative infinity lets any finite value replace m, negatives included. NaN never
    // passes v > m, so it is skipped. For example, {NaN, -3, 2} gives 2, {-3} gives -3, and an
    // empty list keeps -inf.
    double m = -std::numeric_limits<double>::infinity();
    for (double v : values)
        if (v > m) m = v;
    // Both a negative maximum and the untouched -inf come out as 0.0, so the result is never below
    // zero.
    return m > 0.0 ? m : 0.0;
}

// The Python class owns one MdSimulation by value, and every bound method reaches it through sim.
struct MdBinding {
    md::MdSimulation sim;
};

void bind_md(nb::module_& world) {
    using B = MdBinding;
    auto cls = add_class<B>(world, "PyMdBinding", "Molecular dynamics simulation handle (Lennard-Jones, periodic box).");
    // nanobind hands __init__ uninitialised storage, so placement new builds the binding there
    // around a simulation made from config.
    cls.def(
        "__init__", [](B* self, const md::MdConfig& config) { new (self) B{md::MdSimulation(config)}; },
        nb::arg("config"));
    // Returns a binding by value whose simulation is built from a value-initialised MdConfig.
    cls.def_static(
        "new_default", [] { return B{md::MdSimulation(md::MdConfig{})}; },
        "Create a new MD binding with the default (argon-reduced) configuration.");
    cls.def(
        "add_atom",
        [](B& b, double x, double y, double z, double vx, double vy, double vz, U32 atom_type) {
            const std::uint32_t type = atom_type;
            // The atom is added first so that its index exists for set_velocity. The same index is
            // what Python gets back.
            const std::uint64_t i = b.sim.add_atom({x, y, z}, type);
            b.sim.set_velocity(i, {vx, vy, vz});
            return i;
        },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("vx"), nb::arg("vy"), nb::arg("vz"), nb::arg("atom_type"),
        "Add an atom at (x, y, z) with velocity (vx, vy, vz); returns its index.");
    cls.def("step", [](B& b, double dt) { b.sim.step(dt); }, nb::arg("dt"), "Advance by one time step.");
    // Every one of the n_steps steps uses the same dt, and the loop runs through
    // repeat_interruptible rather than a plain for.
    cls.def(
        "run_steps", [](B& b, U32 n_steps, double dt) { repeat_interruptible(n_steps, [&] { b.sim.step(dt); }); },
        nb::arg("n_steps"), nb::arg("dt"), "Advance by `n_steps` steps of `dt`.");
    cls.def("atom_count", [](const B& b) { return b.sim.atom_count(); }, "Number of atoms.");
    cls.def("step_count", [](const B& b) { return b.sim.step_count(); }, "Number of completed steps.");
    cls.def("elapsed_time", [](const B& b) { return b.sim.time(); }, "Accumulated simulation time.");
    cls.def(
        "get_energies",
        [](const B& b) {
            // Each energy is computed once and the total is their sum. For example, ke 1.5 and pe
            // -4.0 give [1.5, -4.0, -2.5].
            const double ke = b.sim.kinetic_energy(), pe = b.sim.potential_energy();
            return std::vector<double>{ke, pe, ke + pe};
        },
        "[kinetic, potential, total] energy.");
    cls.def("get_temperature", [](const B& b) { return b.sim.temperature(); },
            "Instantaneous temperature 2\u00b7KE/(3\u00b7N) (k_B = 1).");
    cls.def("get_positions_flat", [](const B& b) { return b.sim.all_positions(); },
            "Flat positions [x0, y0, z0, x1, ...].");
    cls.def("get_velocities_flat", [](const B& b) { return b.sim.all_velocities(); },
            "Flat velocities [vx0, vy0, vz0, vx1, ...].");
    cls.def(
        "set_target_temperature", [](B& b, double temp) { b.sim.set_target_temperature(temp); }, nb::arg("temp"),
        "Set the thermostat target (values that are not positive become 0.0).");
    cls.def(
        "set_thermostat_enabled", [](B& b, bool enabled) { b.sim.set_thermostat(enabled); }, nb::arg("enabled"),
        "Enable or disable the velocity-rescaling thermostat at runtime.");
}

// The mesh can keep changing after a solve while result stays untouched, so the result getters
// report the last successful solve, not the current mesh.
struct FemBinding {
    fem::Mesh mesh;
    fem::Solver solver;
    std::optional<fem::SolveResult> result;  // of the last solve that produced one
};

void bind_fem(nb::module_& world) {
    using B = FemBinding;
    auto cls = add_class<B>(world, "PyFemBinding", "Plane-stress finite-element model handle with a static solver.");
    // Starts with a default mesh and solver and no result.
    cls.def(nb::init<>());
    // The returned node index is the one that pin_node, apply_nodal_force and the element methods
    // take.
    cls.def("add_node", [](B& b, double x, double y) { return b.mesh.add_node(x, y); }, nb::arg("x"), nb::arg("y"),
            "Add a 2-D node at position `(x, y)`.  Returns the new node index.");
    cls.def(
        "pin_node", [](B& b, U64 node) { b.mesh.pin_node(node); }, nb::arg("node"),
        "Pin a node (fix both x and y DOFs to zero).");
    cls.def(
        "add_dirichlet_bc", [](B& b, const fem::DirichletBC& bc) { b.mesh.add_dirichlet_bc(bc); }, nb::arg("bc"),
        "Append a copy of a fixed-displacement condition.");
    cls.def(
        "apply_nodal_force", [](B& b, U64 node, double fx, double fy) { b.mesh.apply_nodal_force(node, fx, fy); },
        nb::arg("node"), nb::arg("fx"), nb::arg("fy"), "Apply a nodal force (fx, fy) at `node`.");
    cls.def(
        "add_material", [](B& b, const fem::Material& material) { return b.mesh.add_material(material); },
        nb::arg("material"), "Append a copy of a material; returns its index.");
    // Only the three node indices go to add_element; the material and thickness it uses are chosen
    // inside the mesh.
    cls.def(
        "add_tri_element", [](B& b, U64 n0, U64 n1, U64 n2) { return b.mesh.add_element(n0, n1, n2); },
        nb::arg("n0"), nb::arg("n1"), nb::arg("n2"),
        "Add a constant-strain triangle with material 0 and thickness 1.0; returns its index.");
    cls.def(
        "add_tri_element_with_material",
        [](B& b, U64 n0, U64 n1, U64 n2, U64 material_id, double thickness) {
            return b.mesh.add_element_with_material(n0, n1, n2, material_id, thickness);
        },
        nb::arg("n0"), nb::arg("n1"), nb::arg("n2"), nb::arg("material_id"), nb::arg("thickness"),
        "Add a triangle with the given material index and thickness; returns its index.");
    cls.def("node_count", [](const B& b) { return b.mesh.num_nodes(); }, "Number of nodes.");
    cls.def("element_count", [](const B& b) { return b.mesh.num_elements(); }, "Number of elements.");
    cls.def(
        "solve",
        [](B& b) {
            // Solving into a local first means an empty optional leaves b.result as it was. Only a
            // produced result replaces the stored one.
            std::optional<fem::SolveResult> r = b.solver.solve(b.mesh);
            if (!r) return false;
            b.result = std::move(r);
            return true;
        },
        "Run the static solve; False (and the last result kept) without nodes or elements.");
    // False while no solve has produced a result; otherwise the converged flag of the stored
    // result.
    cls.def(
        "last_solve_converged", [](const B& b) { return b.result && b.result->converged; },
        "Whether the last solve converged (False without a result).");
    // Without a result this returns an empty list; otherwise it returns the stored displacements.
    cls.def(
        "get_displacement_flat",
        [](const B& b) { return b.result ? b.result->displacements : std::vector<double>{}; },
        "Nodal displacements [ux0, uy0, ux1, uy1, ...] of the last solve.");
    cls.def(
        "get_stress_flat", [](const B& b) { return b.result ? b.result->von_mises_stress : std::vector<double>{}; },
        "Von Mises stress per element of the last solve.");
    // Also 0.0 when the stress list is empty, all NaN or all negative, through max_at_least_zero.
    cls.def(
        "max_von_mises_stress",
        [](const B& b) { return b.result ? max_at_least_zero(b.result->von_mises_stress) : 0.0; },
        "Largest von Mises stress of the last solve (at least 0.0).");
}

}  // namespace

// Each bind function adds one class to the world module: MD first, then FEM.
void register_world_solver_bindings(nb::module_& world) {
    bind_md(world);
    bind_fem(world);
}

}  // namespace quorvindel::py
