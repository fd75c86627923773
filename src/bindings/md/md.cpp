// The md submodule: Lennard-Jones molecular dynamics, atom records, the
// Nosé-Hoover NVT simulation and the real-space Ewald energy.
#include <new>
#include <string>

#include "bindings/common/bindings.hpp"
#include "bindings/common/interruptible.hpp"
#include "bindings/common/registration.hpp"
#include "core/md/atoms.hpp"
#include "core/md/config.hpp"
#include "core/md/ewald.hpp"
#include "core/md/nose_hoover.hpp"
#include "core/md/simulation.hpp"

namespace quorvindel::py {

namespace {

namespace md = quorvindel::md;

// A read-write property over a plain field; a conversion error of the setter
// names the property.
template <class Arg, class C, class M>
void prop(nb::class_<C>& cls, const char* name, M C::* member, const char* doc) {
    // Builds and registers the md submodule. The two local helpers, prop and vector_prop, turn
    // plain struct fields into Python properties, and each bind_* function adds one class to the
    // submodule. Python sequences become Vec3 through md::first_three_or_origin at every entry
    // point that takes a position or velocity list. PyMdSimulation and PyNvtSimulation own their
    // state and hold a copy of the configuration given at construction, so later edits to a
    // PyMdConfig do not reach a running simulation. register_md_module creates the submodule, runs
    // each binder in turn, adds the Ewald function and attaches the submodule to the parent last.
    cls.def_prop_rw(
        name, [member](const C& c) { return c.*member; },
        [member](C& c, Arg v) { c.*member = static_cast<const M&>(v); }, nb::for_setter(nb::arg(name)),
        nb::for_getter(doc));
}

// Every field of MdConfig is exposed through prop, so a value of the wrong type raises a
// conversion error that names the field.
void bind_config(nb::module_& m) {
    using C = md::MdConfig;
    auto cls = add_class<C>(m, "PyMdConfig", "Configuration for an MD simulation.");
    // The defaults come from MdConfig's default constructor. Because target_temperature is 1.2
    // there, a fresh configuration already enables rescaling.
    cls.def(nb::init<>(),
            "Reduced-unit defaults: box_size 10, lj_epsilon 1, lj_sigma 1, cutoff 2.5, particle_mass 1 and\n"
            "target_temperature 1.2.\n"
            "\n"
            "The thermostat is on by default: a simulation made from this configuration rescales its velocities\n"
            "to the temperature 1.2 at the end of every step. For an NVE run, set target_temperature to None\n"
            "(or call PyMdSimulation.set_thermostat(False)).");
    // This is a second factory besides the default constructor, and its values are set in
    // C::argon_reduced.
    cls.def_static("argon_reduced", &C::argon_reduced,
                   "Argon-like reduced-unit configuration (\u03b5=1, \u03c3=1, box=10\u03c3).");
    prop<double>(cls, "box_size", &C::box_size, "Side length of the cubic simulation box.");
    prop<double>(cls, "lj_epsilon", &C::lj_epsilon, "Lennard-Jones epsilon (energy well depth, J or reduced units).");
    prop<double>(cls, "lj_sigma", &C::lj_sigma, "Lennard-Jones sigma (particle diameter in m or reduced units).");
    prop<double>(cls, "cutoff", &C::cutoff, "Cut-off radius for pair interactions (typically 2.5 * sigma).");
    prop<double>(cls, "particle_mass", &C::particle_mass, "Particle mass (kg or reduced units).");
    // Using std::optional lets Python None become an empty target, which turns the velocity
    // rescale off.
    prop<std::optional<double>>(cls, "target_temperature", &C::target_temperature,
                                "Target temperature for thermostat (K or reduced units). `None` = NVE.");
    // The field is stored as given, with no check that it is positive.
    prop<double>(cls, "thermostat_tau", &C::thermostat_tau, "Thermostat relaxation time (used by velocity rescaling).");
}

// A vector property whose setter keeps the vector unless given three values.
void vector_prop(nb::class_<md::MdAtom>& cls, const char* name, quorvindel::Vec3 md::MdAtom::* member,
                 const char* doc) {
    // The getter returns a Vec3. The setter accepts any sequence convertible to a list of doubles.
    cls.def_prop_rw(
        name, [member](const md::MdAtom& a) { return a.*member; },
        [member](md::MdAtom& a, const std::vector<double>& v) {
            // Lists with fewer than three values are ignored silently: atom.position = [1, 2]
            // leaves the position unchanged. Because of the size check, the helper always receives
            // at least three values, and any values past the third are not stored.
            if (v.size() >= 3) a.*member = md::first_three_or_origin(v);
        },
        nb::for_setter(nb::arg(name)), nb::for_getter(doc));
}

// Exposes MdAtom as a value record. Position and velocity are writable, force is read-only, and
// atom_type converts through U32.
void bind_atom(nb::module_& m) {
    using A = md::MdAtom;
    auto cls = add_class<A>(m, "PyMdAtom", "A single atom in the MD simulation.");
    // nanobind passes uninitialized storage as self, so the object must be built with placement
    // new and not assigned.
    cls.def(
        "__init__",
        [](A* self, const std::vector<double>& position, U32 atom_type) {
            // The atom starts default-constructed so that velocity and force keep their defaults.
            // Only type and position come from the caller.
            A a;
            a.atom_type = atom_type;
            // A position list shorter than three values yields the origin here rather than raising
            // an error.
            a.position = md::first_three_or_origin(position);
            new (self) A{a};
        },
        nb::arg("position"), nb::arg("atom_type"));
    vector_prop(cls, "position", &A::position, "Position as `[x, y, z]`.");
    vector_prop(cls, "velocity", &A::velocity, "Velocity as `[vx, vy, vz]`.");
    // There is no setter. The force value is whatever the object currently holds, and the step
    // code is what fills it in.
    cls.def_prop_ro("force", [](const A& a) { return a.force; }, "Force as `[fx, fy, fz]`.");
    prop<U32>(cls, "atom_type", &A::atom_type, "Atom type identifier (e.g. element number or user label).");
    // The atom stores no mass, so the caller must supply it. For example, m = 2 and v = (1, 0, 0)
    // gives 1.0.
    cls.def("kinetic_energy", &A::kinetic_energy, nb::arg("mass"), "Kinetic energy of this atom: 0.5 * m * v\u00b2.");
}

constexpr const char* kSimulationDoc =
    "Molecular Dynamics simulation (NVE/NVT) with periodic boundary conditions.\n"
    "\n"
    "Uses a velocity-Verlet integrator and a truncated-shifted Lennard-Jones\n"
    "pair potential. Supports an optional velocity-rescaling thermostat.";

// The docstring lists the phases of one step in order. It describes MdSimulation::step and is not
// enforced here.
constexpr const char* kStepDoc =
    "Advance the simulation by one time step `dt`.\n"
    "\n"
    "1. Half-kick velocities: v += 0.5 * f/m * dt\n"
    "2. Update positions: x += v * dt (with PBC wrap)\n"
    "3. Recompute forces from LJ pair potential\n"
    "4. Half-kick velocities again\n"
    "5. Optionally rescale velocities to match target temperature";

void bind_simulation(nb::module_& m) {
    using S = md::MdSimulation;
    auto cls = add_class<S>(m, "PyMdSimulation", kSimulationDoc);
    // The configuration is copied, so changing the PyMdConfig afterwards does not affect this
    // simulation.
    cls.def(nb::init<const md::MdConfig&>(), nb::arg("config"),
            "A simulation without atoms, with a copy of `config`.\n"
            "\n"
            "Its thermostat is on: while the configuration has a target temperature (1.2 in PyMdConfig()),\n"
            "every step ends by rescaling all velocities to exactly that temperature. For an NVE run, give a\n"
            "configuration whose target_temperature is None or call set_thermostat(False).");
    cls.def(
        "add_atom",
        [](S& s, const std::vector<double>& position, U32 atom_type) {
            // A short position list places the atom at the origin instead of failing. The returned
            // index is the handle used by position, velocity and set_velocity.
            return s.add_atom(md::first_three_or_origin(position), atom_type);
        },
        nb::arg("position"), nb::arg("atom_type"), "Add an atom at `position`; returns its index.");
    // s.position returns an optional value, which reaches Python as None for an index out of
    // range.
    cls.def(
        "position", [](const S& s, U64 i) { return s.position(i); }, nb::arg("i"),
        "Get the position of atom `i`, or `None` if out of bounds.");
    cls.def(
        "velocity", [](const S& s, U64 i) { return s.velocity(i); }, nb::arg("i"),
        "Get the velocity of atom `i`, or `None` if out of bounds.");
    // Lists with fewer than three values are skipped silently. The range check on `i` happens
    // inside S::set_velocity.
    cls.def(
        "set_velocity",
        [](S& s, U64 i, const std::vector<double>& vel) {
            const std::uint64_t idx = i;
            if (vel.size() >= 3) s.set_velocity(idx, md::first_three_or_origin(vel));
        },
        nb::arg("i"), nb::arg("vel"), "Set the velocity of atom `i`. No-op if `i` is out of bounds.");
    cls.def("atom_count", &S::atom_count, "Number of atoms.");
    cls.def("step_count", &S::step_count, "Number of completed steps.");
    cls.def("time", &S::time, "Accumulated simulation time.");
    cls.def("step", &S::step, nb::arg("dt"), kStepDoc);
    // The loop calls step(dt) `steps` times through repeat_interruptible rather than a plain for
    // loop. With steps = 0, nothing runs.
    cls.def(
        "run", [](S& s, double dt, U64 steps) { repeat_interruptible(steps, [&] { s.step(dt); }); }, nb::arg("dt"),
        nb::arg("steps"), "Run `steps` steps of `dt`.");
    cls.def("kinetic_energy", &S::kinetic_energy,
            "Total kinetic energy \u00bd m v\u00b2 summed over the atoms (reduced units).");
    cls.def("potential_energy", &S::potential_energy, "Total potential energy from the last step.");
    cls.def("total_energy", &S::total_energy, "Kinetic plus potential energy (reduced units).");
    // For example, 2 atoms with a total KE of 3.0 give 2·3/(3·2) = 1.0.
    cls.def("temperature", &S::temperature, "Instantaneous temperature 2\u00b7KE/(3\u00b7N) (k_B = 1).");
    cls.def("all_positions", &S::all_positions, "Flat positions [x0, y0, z0, x1, ...].");
    cls.def("all_velocities", &S::all_velocities, "Flat velocities [vx0, vy0, vz0, vx1, ...].");
    cls.def("set_thermostat", &S::set_thermostat, nb::arg("active"),
            "Switch the velocity rescale on or off (on for a new simulation); it acts only while the\n"
            "configuration has a target temperature.");
    cls.def("thermostat_active", &S::thermostat_active,
            "Whether the velocity rescale is on (True for a new simulation).");
    // This setter and set_thermostat together control the rescale: it runs only while the
    // thermostat is on and a target exists. Setting a target supplies one even to a configuration
    // created with None.
    cls.def("set_target_temperature", &S::set_target_temperature, nb::arg("t"),
            "Set the target temperature (reduced units; values that are not positive become 0.0). A target is\n"
            "present afterwards even if the configuration had none, so the rescale acts while it is on.");
}

// The Python constructor takes all five fields. The static factories provide ready-made argon,
// sodium and chloride types.
void bind_atom_type(nb::module_& m) {
    using T = md::AtomTypeDesc;
    auto cls = add_class<T>(m, "AtomTypeDesc", "Atom type descriptor: element name, mass, charge.");
    cls.def(
        "__init__",
        [](T* self, std::string name, double mass, double charge, double lj_epsilon, double lj_sigma) {
            // The brace initialization fills the fields by position, so this argument order must
            // match the order of the members of AtomTypeDesc.
            new (self) T{std::move(name), mass, charge, lj_epsilon, lj_sigma};
        },
        nb::arg("name"), nb::arg("mass"), nb::arg("charge"), nb::arg("lj_epsilon"), nb::arg("lj_sigma"));
    prop<std::string>(cls, "name", &T::name, "Element symbol or name.");
    prop<double>(cls, "mass", &T::mass, "Mass in reduced units (or amu).");
    prop<double>(cls, "charge", &T::charge, "Partial charge in reduced units (or elementary charge).");
    prop<double>(cls, "lj_epsilon", &T::lj_epsilon, "Lennard-Jones epsilon for this type.");
    prop<double>(cls, "lj_sigma", &T::lj_sigma, "Lennard-Jones sigma for this type.");
    cls.def_static("argon", &T::argon, "Argon-like atom (\u03b5=1, \u03c3=1, neutral).");
    cls.def_static("sodium_ion", &T::sodium_ion, "Sodium ion (positive charge).");
    cls.def_static("chloride_ion", &T::chloride_ion, "Chloride ion (negative charge).");
}

// An AtomSet holds atom types and atoms together. Each atom refers to a type by the index that
// register_type returned, and mass and charge are looked up through that index.
void bind_atom_set(nb::module_& m) {
    using S = md::AtomSet;
    auto cls = add_class<S>(m, "AtomSet", "A typed atom set that groups atoms by species.");
    cls.def(nb::init<double>(), nb::arg("box_size"));
    prop<double>(cls, "box_size", &S::box_size, "Simulation box size (cubic).");
    // The returned index is the type_idx that add_atom and positions_of_type expect.
    cls.def("register_type", &S::register_type, nb::arg("desc"), "Register an atom type and return its index.");
    cls.def(
        "add_atom",
        [](S& s, const std::vector<double>& position, U64 type_idx) {
            // The type index is stored as given: an unregistered index is accepted, and mass and
            // charge then fall back to 1.0 and 0.0.
            return s.add_atom(md::first_three_or_origin(position), type_idx);
        },
        nb::arg("position"), nb::arg("type_idx"), "Add an atom at rest; returns its index.");
    cls.def("len", &S::len, "Number of atoms.");
    cls.def("is_empty", &S::is_empty, "Whether the set holds no atoms.");
    cls.def(
        "mass", [](const S& s, U64 i) { return s.mass(i); }, nb::arg("i"),
        "Mass of atom `i` (1.0 for an unregistered type or an index out of range).");
    cls.def(
        "charge", [](const S& s, U64 i) { return s.charge(i); }, nb::arg("i"),
        "Charge of atom `i` (0.0 for an unregistered type or an index out of range).");
    cls.def("net_charge", &S::net_charge, "Net charge of the system (sum of all partial charges).");
    cls.def("kinetic_energy", &S::kinetic_energy, "Total kinetic energy.");
    cls.def("temperature", &S::temperature, "Temperature from equipartition (reduced units k_B = 1).");
    cls.def("all_positions", &S::all_positions, "Flat positions [x0, y0, z0, x1, ...].");
    cls.def("all_velocities", &S::all_velocities, "Flat velocities [vx0, vy0, vz0, vx1, ...].");
    // The result is flattened to [x, y, z, ...] for the matching atoms only, so an unused type_idx
    // gives an empty list.
    cls.def(
        "positions_of_type", [](const S& s, U64 type_idx) { return s.positions_of_type(type_idx); },
        nb::arg("type_idx"), "Flat positions of the atoms of one type, in atom order.");
}

// Exposes the state of the Nosé-Hoover thermostat. Its fields are public and writable, and its
// step methods are called by hand from Python.
void bind_nose_hoover(nb::module_& m) {
    using T = md::NoseHooverThermostat;
    auto cls = add_class<T>(m, "NoseHooverThermostat",
                            "Nos\u00e9-Hoover chain thermostat state for the NVT ensemble.\n"
                            "\n"
                            "\u03be is the fictitious degree of freedom coupled to the kinetic energy\n"
                            "(the heat bath); this is a simplified single-chain version.");
    cls.def(
        "__init__",
        [](T* self, double target_temperature, U64 n_atoms, double tau) {
            // Construction goes through T::create, which derives the stored fields such as
            // thermostat_mass and n_dof from the three arguments.
            new (self) T{T::create(target_temperature, n_atoms, tau)};
        },
        nb::arg("target_temperature"), nb::arg("n_atoms"), nb::arg("tau"));
    prop<double>(cls, "target_temperature", &T::target_temperature, "Target temperature T*.");
    prop<double>(cls, "thermostat_mass", &T::thermostat_mass,
                 "Thermostat mass Q (related to relaxation time \u03c4 as Q = N_f * kB * T * \u03c4\u00b2).");
    prop<double>(cls, "xi", &T::xi, "Thermostat momentum \u03be (conjugate to fictitious coordinate).");
    prop<double>(cls, "eta", &T::eta, "Thermostat position \u03b7.");
    prop<U64>(cls, "n_dof", &T::n_dof, "Number of degrees of freedom (3N for monatomic system).");
    // The caller passes the current kinetic energy and must multiply the velocities by the
    // returned factor itself; this binding does not touch any simulation.
    cls.def("half_step_xi", &T::half_step_xi, nb::arg("kinetic_energy"), nb::arg("dt"),
            "Half-step update of \u03be.\n\nReturns the scaling factor to apply to velocities.");
    cls.def("full_step_eta", &T::full_step_eta, nb::arg("dt"),
            "Full-step update of \u03b7 (Nos\u00e9-Hoover extended coordinate).");
    cls.def("is_active", &T::is_active, "Whether the thermostat is warm (xi is non-zero).");
}

// PyNvtSimulation wraps an inner MdSimulation and exposes only counts, energies and temperature,
// read through simulation().
void bind_nvt(nb::module_& m) {
    using N = md::NvtSimulation;
    auto cls = add_class<N>(m, "PyNvtSimulation",
                            "NVT ensemble simulation using the Nos\u00e9-Hoover thermostat.\n"
                            "\n"
                            "Wraps a `PyMdSimulation` and applies Nos\u00e9-Hoover velocity scaling each step.");
    // tau is accepted for the signature only: the thermostat starts as one
    // for zero atoms, whose mass is 1.0 whatever tau is.
    cls.def(
        "__init__", [](N* self, const md::MdConfig& config, double /*tau*/) { new (self) N(config); },
        nb::arg("config"), nb::arg("tau"),
        "An NVT simulation without atoms over a copy of `config`; `tau` is not used (the thermostat mass\n"
        "is 1.0). The Nos\u00e9-Hoover target is the configuration's target temperature, 1.2 when it has none.\n"
        "\n"
        "The inner simulation's velocity rescale stays on: while the configuration has a target\n"
        "temperature, every step still ends at exactly that temperature.");
    cls.def(
        "add_atom",
        [](N& s, const std::vector<double>& position, U32 atom_type) {
            // The atom is added to the wrapped simulation, using the same list conversion as
            // PyMdSimulation.add_atom.
            return s.add_atom(md::first_three_or_origin(position), atom_type);
        },
        nb::arg("position"), nb::arg("atom_type"), "Add an atom at `position`; returns its index.");
    // N::step applies the Nosé-Hoover scaling. The inner simulation's velocity rescale still runs,
    // as the constructor docstring warns.
    cls.def("step", &N::step, nb::arg("dt"), "Advance by one step using Nos\u00e9-Hoover velocity rescaling.");
    // The accessors read through the const simulation(), so they never advance or alter the state.
    cls.def("atom_count", [](const N& s) { return s.simulation().atom_count(); }, "Number of atoms.");
    cls.def("step_count", [](const N& s) { return s.simulation().step_count(); }, "Number of completed steps.");
    cls.def("kinetic_energy", [](const N& s) { return s.simulation().kinetic_energy(); }, "Total kinetic energy.");
    cls.def(
        "temperature", [](const N& s) { return s.simulation().temperature(); },
        "Instantaneous temperature 2\u00b7KE/(3\u00b7N) (k_B = 1).");
}

}  // namespace

// The submodule is attached only after every class and function is registered on it, so it appears
// to Python complete.
void register_md_module(nb::module_& m) {
    nb::module_ sub = new_submodule("md");
    bind_config(sub);
    bind_atom(sub);
    bind_simulation(sub);
    bind_atom_type(sub);
    bind_atom_set(sub);
    bind_nose_hoover(sub);
    bind_nvt(sub);
    // ewald_real_space_energy takes an AtomSet and reads each atom's charge through its type, so a
    // neutral set such as pure argon gives zero energy.
    add_function(sub, "ewald_real_space_energy", &md::ewald_real_space_energy, nb::arg("set"), nb::arg("alpha"),
                 nb::arg("r_cut"),
                 "Compute the real-space component of the Ewald sum for electrostatics.\n"
                 "\n"
                 "Returns the electrostatic potential energy in reduced units.");
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
