// World classes that drive a solver through plain numbers and flat lists:
// PyMdBinding (molecular dynamics), PyLbmBinding (the world D2Q9 grid),
// PyFemBinding (plane-stress finite elements) and PySphBinding (the world SPH
// fluid).
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/common/interruptible.hpp"
#include "bindings/common/registration.hpp"
#include "core/fem/model.hpp"
#include "core/fem/static_solver.hpp"
#include "core/lbm/world_lbm_grid.hpp"
#include "core/md/simulation.hpp"
#include "core/sph/world_sph.hpp"

namespace quorvindel::py {

namespace {

namespace md = quorvindel::md;
namespace fem = quorvindel::fem;
namespace lbm = quorvindel::lbm;
namespace sph = quorvindel::sph;

// Largest value ignoring NaN, raised to at least 0.0 (0.0 when empty).
double max_at_least_zero(const std::vector<double>& values) {
    // Starting at negative infinity lets any real value replace m. A NaN compares false under `>`,
    // so it never replaces m. Example: {-2, NaN, 3} gives 3.
    double m = -std::numeric_limits<double>::infinity();
    for (double v : values)
        if (v > m) m = v;
    // This comparison also turns the -infinity left by an empty or all-NaN list into 0.0. It lifts
    // an all-negative list to 0.0 as well: {-1, -5} leaves m = -1 and returns 0.0.
    return m > 0.0 ? m : 0.0;
}

// Sum in index order from zero divided by the count; 0.0 when empty.
double mean_or_zero(const std::vector<double>& values) {
    // Returning early keeps an empty list from dividing 0.0 by 0 and yielding NaN.
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    // Example: {1, 2, 6} sums to 9 and divides by 3, giving 3. A NaN anywhere in the list makes
    // the result NaN.
    return sum / static_cast<double>(values.size());
}

// Holds the simulation by value, so each Python PyMdBinding owns one MdSimulation. Every bound
// method reaches it through sim.
struct MdBinding {
    md::MdSimulation sim;
};

// Registers PyMdBinding on the given module. Each method forwards to the wrapped MdSimulation, and
// the flat getters return whatever vectors the simulation builds.
void bind_md(nb::module_& world) {
    using B = MdBinding;
    auto cls = add_class<B>(world, "PyMdBinding", "Molecular dynamics simulation handle (Lennard-Jones, periodic box).");
    // Builds the object with placement new in the storage supplied for the Python instance, moving
    // a freshly built MdSimulation into it.
    cls.def(
        "__init__", [](B* self, const md::MdConfig& config) { new (self) B{md::MdSimulation(config)}; },
        nb::arg("config"));
    // Returns a new binding by value, built from a value-initialised MdConfig.
    cls.def_static(
        "new_default", [] { return B{md::MdSimulation(md::MdConfig{})}; },
        "Create a new MD binding with the default (argon-reduced) configuration.");
    cls.def(
        "add_atom",
        [](B& b, double x, double y, double z, double vx, double vy, double vz, U32 atom_type) {
            // Narrows the U32 argument wrapper to a plain std::uint32_t before it reaches the
            // simulation.
            const std::uint32_t type = atom_type;
            // add_atom takes only position and type, so the velocity is set in a second call using
            // the index it returns. The two calls must stay in this order.
            const std::uint64_t i = b.sim.add_atom({x, y, z}, type);
            b.sim.set_velocity(i, {vx, vy, vz});
            return i;
        },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("vx"), nb::arg("vy"), nb::arg("vz"), nb::arg("atom_type"),
        "Add an atom at (x, y, z) with velocity (vx, vy, vz); returns its index.");
    // Forwards dt unchanged, with no check on its sign or size.
    cls.def("step", [](B& b, double dt) { b.sim.step(dt); }, nb::arg("dt"), "Advance by one time step.");
    cls.def(
        "run_steps", [](B& b, U32 n_steps, double dt) { repeat_interruptible(n_steps, [&] { b.sim.step(dt); }); },
        nb::arg("n_steps"), nb::arg("dt"), "Advance by `n_steps` steps of `dt`.");
    cls.def("atom_count", [](const B& b) { return b.sim.atom_count(); }, "Number of atoms.");
    cls.def("step_count", [](const B& b) { return b.sim.step_count(); }, "Number of completed steps.");
    cls.def("elapsed_time", [](const B& b) { return b.sim.time(); }, "Accumulated simulation time.");
    cls.def(
        "get_energies",
        [](const B& b) {
            // Each energy is read once, so the third entry is exactly their sum. Example: ke 1.5
            // and pe -4.0 give [1.5, -4.0, -2.5].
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

// √(ux² + uy²) of every cell.
std::vector<double> lbm_speeds(const lbm::WorldLbmGrid& grid) {
    // The velocity field interleaves ux and uy per cell, so its length is twice the cell count.
    // Six values mean three cells, and cell 1 reads u[2] and u[3].
    const std::vector<double> u = grid.velocity_field();
    std::vector<double> out(u.size() / 2);
    // Example: ux = 3 and uy = 4 give a speed of 5.
    for (std::size_t c = 0; c < out.size(); ++c) out[c] = std::sqrt(u[2 * c] * u[2 * c] + u[2 * c + 1] * u[2 * c + 1]);
    return out;
}

// Holds the grid by value; every PyLbmBinding method goes through it.
struct LbmBinding {
    lbm::WorldLbmGrid grid;
};

void bind_lbm(nb::module_& world) {
    using B = LbmBinding;
    auto cls = add_class<B>(world, "PyLbmBinding", "Two-dimensional lattice Boltzmann grid handle (D2Q9, periodic).");
    cls.def(
        "__init__",
        [](B* self, U64 width, U64 height, double viscosity) {
            // The configuration floors the viscosity at 1e-6 (NaN included).
            const lbm::WorldLbmConfig config(width, height, viscosity);
            // Placement new constructs the binding in the Python instance's storage, after the
            // config has clamped the viscosity.
            new (self) B{lbm::WorldLbmGrid(config)};
        },
        nb::arg("width"), nb::arg("height"), nb::arg("viscosity"));
    cls.def_static(
        "from_config", [](const lbm::WorldLbmConfig& config) { return B{lbm::WorldLbmGrid(config)}; },
        nb::arg("config"), "Create from an explicit `PyLbmConfig`.");
    cls.def("step", [](B& b) { b.grid.step(); }, "Advance the simulation by one LBM step.");
    cls.def(
        "run_steps", [](B& b, U32 n_steps) { repeat_interruptible(n_steps, [&] { b.grid.step(); }); },
        nb::arg("n_steps"), "Advance by `n_steps` LBM steps.");
    cls.def("grid_width", [](const B& b) { return b.grid.width(); }, "Cells along x.");
    cls.def("grid_height", [](const B& b) { return b.grid.height(); }, "Cells along y.");
    // The grid holds width·height cells, so the product fits.
    cls.def("cell_count", [](const B& b) { return b.grid.width() * b.grid.height(); }, "Number of cells.");
    cls.def("step_count", [](const B& b) { return b.grid.step_count(); }, "Number of completed steps.");
    cls.def("get_density_flat", [](const B& b) { return b.grid.density_field(); },
            "Density of every cell, row-major (index y * width + x).");
    cls.def("get_velocity_flat", [](const B& b) { return b.grid.velocity_field(); },
            "Velocity of every cell [ux0, uy0, ux1, uy1, ...], row-major.");
    // Recomputes every speed from a fresh velocity field on each call; nothing is cached between
    // calls.
    cls.def("get_speed_flat", [](const B& b) { return lbm_speeds(b.grid); }, "Speed of every cell, row-major.");
    // Averages a fresh copy of the density field. mean_or_zero returns 0.0 when there are no
    // cells.
    cls.def("mean_density", [](const B& b) { return mean_or_zero(b.grid.density_field()); },
            "Mean cell density (0.0 without cells).");
    // Speeds are square roots and never negative, so the 0.0 floor only decides the result for an
    // empty grid or all-NaN speeds.
    cls.def("max_speed", [](const B& b) { return max_at_least_zero(lbm_speeds(b.grid)); },
            "Largest cell speed (at least 0.0).");
}

// The mesh grows through the add_ and pin methods, and the solver reads the whole mesh only when
// solve is called. result keeps the outcome that all getters report.
struct FemBinding {
    fem::Mesh mesh;
    fem::Solver solver;
    std::optional<fem::SolveResult> result;  // of the last solve that produced one
};

void bind_fem(nb::module_& world) {
    using B = FemBinding;
    auto cls = add_class<B>(world, "PyFemBinding", "Plane-stress finite-element model handle with a static solver.");
    // A default-constructed binding starts with an empty mesh and no result, so the getters return
    // empty lists, False and 0.0 until a solve succeeds.
    cls.def(nb::init<>());
    cls.def("add_node", [](B& b, double x, double y) { return b.mesh.add_node(x, y); }, nb::arg("x"), nb::arg("y"),
            "Add a 2-D node at position `(x, y)`.  Returns the new node index.");
    // Pinning only changes the mesh and takes effect at the next solve.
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
    cls.def(
        "add_tri_element", [](B& b, U64 n0, U64 n1, U64 n2) { return b.mesh.add_element(n0, n1, n2); },
        nb::arg("n0"), nb::arg("n1"), nb::arg("n2"),
        "Add a constant-strain triangle with material 0 and thickness 1.0; returns its index.");
    cls.def(
        "add_tri_element_with_material",
        [](B& b, U64 n0, U64 n1, U64 n2, U64 material_id, double thickness) {
            // Passes the element's material index and thickness through to the mesh unchanged.
            return b.mesh.add_element_with_material(n0, n1, n2, material_id, thickness);
        },
        nb::arg("n0"), nb::arg("n1"), nb::arg("n2"), nb::arg("material_id"), nb::arg("thickness"),
        "Add a triangle with the given material index and thickness; returns its index.");
    cls.def("node_count", [](const B& b) { return b.mesh.num_nodes(); }, "Number of nodes.");
    cls.def("element_count", [](const B& b) { return b.mesh.num_elements(); }, "Number of elements.");
    cls.def(
        "solve",
        [](B& b) {
            // An empty optional returns False and leaves b.result alone, so the getters keep
            // showing the previous solve. Mesh edits made after a solve appear only after the next
            // successful solve.
            std::optional<fem::SolveResult> r = b.solver.solve(b.mesh);
            if (!r) return false;
            // Moving the new result in replaces the previous one entirely.
            b.result = std::move(r);
            return true;
        },
        "Run the static solve; False (and the last result kept) without nodes or elements.");
    cls.def(
        "last_solve_converged", [](const B& b) { return b.result && b.result->converged; },
        "Whether the last solve converged (False without a result).");
    cls.def(
        "get_displacement_flat",
        [](const B& b) { return b.result ? b.result->displacements : std::vector<double>{}; },
        "Nodal displacements [ux0, uy0, ux1, uy1, ...] of the last solve.");
    cls.def(
        "get_stress_flat", [](const B& b) { return b.result ? b.result->von_mises_stress : std::vector<double>{}; },
        "Von Mises stress per element of the last solve.");
    cls.def(
        "max_von_mises_stress",
        [](const B& b) { return b.result ? max_at_least_zero(b.result->von_mises_stress) : 0.0; },
        "Largest von Mises stress of the last solve (at least 0.0).");
}

// √(vx² + vy² + vz²) of every particle.
std::vector<double> sph_speeds(const sph::WorldSphSim& sim) {
    // Each velocity is indexed [0], [1] and [2], so there is one 3-component entry per particle.
    const auto& vel = sim.particles().velocities;
    std::vector<double> out(vel.size());
    // Example: velocity (1, 2, 2) gives speed 3.
    for (std::size_t i = 0; i < vel.size(); ++i)
        out[i] = std::sqrt(vel[i][0] * vel[i][0] + vel[i][1] * vel[i][1] + vel[i][2] * vel[i][2]);
    return out;
}

// Holds the SPH simulation by value; every PySphBinding method goes through it.
struct SphBinding {
    sph::WorldSphSim sim;
};

void bind_sph(nb::module_& world) {
    using B = SphBinding;
    auto cls = add_class<B>(world, "PySphBinding", "SPH particle fluid handle (three-dimensional, all pairs).");
    // Instances come from the static factories below, new_water and from_config.
    no_constructor(cls);
    cls.def_static(
        "new_water", [] { return B{sph::WorldSphSim(sph::WorldSphConfig::water())}; },
        "Create a new SPH binding with the water-like default configuration.");
    cls.def_static(
        "from_config", [](const sph::WorldSphConfig& config) { return B{sph::WorldSphSim(config)}; },
        nb::arg("config"), "Create from an explicit `PySphConfig`.");
    cls.def(
        "add_particle",
        [](B& b, double x, double y, double z, double vx, double vy, double vz) {
            // add_particle takes only a position, so the velocity is set with the returned index
            // in a second call that must follow it.
            const std::size_t i = b.sim.add_particle({x, y, z});
            b.sim.set_velocity(i, {vx, vy, vz});
            return i;
        },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("vx"), nb::arg("vy"), nb::arg("vz"),
        "Add a fluid particle at `[x, y, z]` with velocity `[vx, vy, vz]`; returns its index.");
    cls.def(
        "add_particle_at", [](B& b, double x, double y, double z) { return b.sim.add_particle({x, y, z}); },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), "Add a fluid particle at `[x, y, z]` with zero initial velocity.");
    cls.def("particle_count", [](const B& b) { return b.sim.particle_count(); }, "Number of particles.");
    cls.def("step", [](B& b, double dt) { b.sim.step(dt); }, nb::arg("dt"), "Advance by one time step.");
    cls.def(
        "run_steps", [](B& b, U32 n_steps, double dt) { repeat_interruptible(n_steps, [&] { b.sim.step(dt); }); },
        nb::arg("n_steps"), nb::arg("dt"), "Advance by `n_steps` steps of `dt`.");
    cls.def("get_positions_flat", [](const B& b) { return b.sim.all_positions(); },
            "Flat positions [x0, y0, z0, x1, ...].");
    cls.def("get_velocities_flat", [](const B& b) { return b.sim.all_velocities(); },
            "Flat velocities [vx0, vy0, vz0, vx1, ...].");
    // The lambda's deduced return type is a value, so Python gets a copy of the densities, not a
    // live view.
    cls.def("get_densities_flat", [](const B& b) { return b.sim.particles().densities; },
            "Particle densities in particle order.");
    cls.def("get_pressures_flat", [](const B& b) { return b.sim.particles().pressures; },
            "Particle pressures in particle order.");
    cls.def("get_speeds_flat", [](const B& b) { return sph_speeds(b.sim); }, "Particle speeds in particle order.");
    cls.def("mean_density", [](const B& b) { return mean_or_zero(b.sim.particles().densities); },
            "Mean particle density (0.0 without particles).");
    cls.def("max_speed", [](const B& b) { return max_at_least_zero(sph_speeds(b.sim)); },
            "Largest particle speed (at least 0.0).");
    cls.def(
        "total_kinetic_energy",
        [](const B& b) {
            // One particle_mass from the parameters applies to all particles. Example: m = 2 and v
            // = (1, 2, 2) add 0.5·2·9 = 9.
            const double m = b.sim.params().particle_mass;
            // With no particles the loop never runs and the result is -0.0. The first added term
            // turns it positive, even one of 0.0.
            double ke = -0.0;
            for (const auto& v : b.sim.particles().velocities) ke += 0.5 * m * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            return ke;
        },
        "Total kinetic energy \u03a3 \u00bd\u00b7m\u00b7|v|\u00b2.");
    cls.def("smoothing_length", [](const B& b) { return b.sim.params().h; }, "Smoothing length h.");
    cls.def("rest_density", [](const B& b) { return b.sim.params().rest_density; },
            "Rest density \u03c1\u2080.");
}

}  // namespace

// Registers the four solver classes on the same module in this order: MD, LBM, FEM, SPH.
void register_world_solver_bindings(nb::module_& world) {
    bind_md(world);
    bind_lbm(world);
    bind_fem(world);
    bind_sph(world);
}

}  // namespace quorvindel::py
