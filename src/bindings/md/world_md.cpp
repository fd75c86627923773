// The world submodule's molecular dynamics handle, PyMdBinding: a
// Lennard-Jones simulation in a periodic box driven through plain numbers and
// flat lists.
#include <new>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/common/interruptible.hpp"
#include "bindings/common/registration.hpp"
#include "core/md/simulation.hpp"

namespace quorvindel::py {

namespace {

namespace md = quorvindel::md;

// Gives the world module a molecular dynamics handle, PyMdBinding, whose one member is an
// MdSimulation. Each method forwards to that simulation and uses scalars and flat lists instead of
// Vec3 or atom objects. For example, add_atom takes seven numbers and get_energies returns [ke,
// pe, ke + pe]. bind_md defines the class, and register_world_md_binding is the only entry point
// outside this file.
struct MdBinding {
    md::MdSimulation sim;
};

void bind_md(nb::module_& world) {
    using B = MdBinding;
    auto cls =
        add_class<B>(world, "PyMdBinding", "Molecular dynamics simulation handle (Lennard-Jones, periodic box).");
    // The configuration is copied into the new MdSimulation, so the velocity rescale starts on
    // with that configuration's target.
    cls.def(
        "__init__", [](B* self, const md::MdConfig& config) { new (self) B{md::MdSimulation(config)}; },
        nb::arg("config"),
        "A simulation without atoms over a copy of `config`, in reduced units. The velocity-rescaling\n"
        "thermostat is on: while the configuration has a target temperature (1.2 in PyMdConfig()), every\n"
        "step ends at exactly that temperature.");
    // A value-initialized MdConfig{} carries the same defaults as PyMdConfig().
    cls.def_static(
        "new_default", [] { return B{md::MdSimulation(md::MdConfig{})}; },
        "Create a new MD binding with the default (argon-reduced) configuration.");
    cls.def(
        "add_atom",
        [](B& b, double x, double y, double z, double vx, double vy, double vz, U32 atom_type) {
            const std::uint32_t type = atom_type;
            // The returned index is passed straight to set_velocity, so the atom gets its velocity
            // before any step runs.
            const std::uint64_t i = b.sim.add_atom({x, y, z}, type);
            b.sim.set_velocity(i, {vx, vy, vz});
            return i;
        },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("vx"), nb::arg("vy"), nb::arg("vz"), nb::arg("atom_type"),
        "Add an atom at (x, y, z) with velocity (vx, vy, vz); returns its index.");
    cls.def("step", [](B& b, double dt) { b.sim.step(dt); }, nb::arg("dt"), "Advance by one time step.");
    // n_steps is a U32 here, while PyMdSimulation.run takes U64. The order of the arguments is
    // also reversed: steps first, then dt.
    cls.def(
        "run_steps", [](B& b, U32 n_steps, double dt) { repeat_interruptible(n_steps, [&] { b.sim.step(dt); }); },
        nb::arg("n_steps"), nb::arg("dt"), "Advance by `n_steps` steps of `dt`.");
    cls.def("atom_count", [](const B& b) { return b.sim.atom_count(); }, "Number of atoms.");
    cls.def("step_count", [](const B& b) { return b.sim.step_count(); }, "Number of completed steps.");
    cls.def("elapsed_time", [](const B& b) { return b.sim.time(); }, "Accumulated simulation time.");
    cls.def(
        "get_energies",
        [](const B& b) {
            // The total is computed here from the two parts rather than by calling total_energy,
            // so the three entries always agree.
            const double ke = b.sim.kinetic_energy(), pe = b.sim.potential_energy();
            return std::vector<double>{ke, pe, ke + pe};
        },
        "[kinetic, potential, total] energy.");
    cls.def(
        "get_temperature", [](const B& b) { return b.sim.temperature(); },
        "Instantaneous temperature 2\u00b7KE/(3\u00b7N) (k_B = 1).");
    cls.def(
        "get_positions_flat", [](const B& b) { return b.sim.all_positions(); },
        "Flat positions [x0, y0, z0, x1, ...].");
    cls.def(
        "get_velocities_flat", [](const B& b) { return b.sim.all_velocities(); },
        "Flat velocities [vx0, vy0, vz0, vx1, ...].");
    cls.def(
        "set_target_temperature", [](B& b, double temp) { b.sim.set_target_temperature(temp); }, nb::arg("temp"),
        "Set the thermostat target (values that are not positive become 0.0).");
    cls.def(
        "set_thermostat_enabled", [](B& b, bool enabled) { b.sim.set_thermostat(enabled); }, nb::arg("enabled"),
        "Enable or disable the velocity-rescaling thermostat at runtime.");
}

}  // namespace

void register_world_md_binding(nb::module_& world) { bind_md(world); }

}  // namespace quorvindel::py
