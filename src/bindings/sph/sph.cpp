// The sph submodule: the SPH configuration presets and the simulation with
// its particle tools and diagnostics.
#include <cstdint>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/sph/sph_simulation.hpp"

namespace quorvindel::py {

namespace sp = quorvindel::sph;

namespace {

// Docstring for PySphSimulation; its first line gives the constructor's call form and is separated
// from the description by a `--` line and a blank line.
constexpr const char* kSimulationDoc =
    "PySphSimulation(config)\n--\n\n"
    "A 3-D weakly-compressible SPH fluid simulation.\n\n"
    "Particles are advanced with forward (semi-implicit) Euler integration. The\n"
    "pressure follows the equation of state p = k * (ρ/ρ₀ - 1); densities use the\n"
    "poly6 kernel, pressure forces the spiky-kernel gradient and viscosity the\n"
    "viscosity-kernel Laplacian. The step has a flat floor that reflects particles\n"
    "falling below it, but neither preset enables it and no operation switches it\n"
    "on: particles have no walls or floor and fall freely.";

// A list of three-number sequences, converted whole before anything is added.
std::vector<quorvindel::Vec3> position_list(nb::handle h) {
    // This function has two ways to fill the same vector. vec_list_from_array is tried first, and
    // when it reports success its contents are returned as they are. Otherwise read_records
    // converts the input one element at a time through to_vec<3>, with nullptr as its second
    // argument.
    std::vector<quorvindel::Vec3> out;
    if (vec_list_from_array(h, out)) return out;
    return read_records<quorvindel::Vec3>(h, nullptr, [](nb::handle p) { return to_vec<3>(p); });
}

// No Python constructor is added here, so within this file a config can only come from the water()
// and gas() presets. The class lives in the sph submodule, apart from the world module's class of
// the same name.
void bind_config(nb::module_& sub) {
    auto cls = add_class<sp::SphConfig>(sub, "PySphConfig", "Configuration for the SPH simulation.");
    no_constructor(cls);
    cls.def_static("water", &sp::SphConfig::water, "Water-like default configuration.");
    cls.def_static("gas", &sp::SphConfig::gas, "Gas-like configuration with low density and stiffness.");
}

// Each lambda unwraps its typed arguments (Vec3, USize) with get() and forwards plain values.
// Checking an index against the particle count is left to the simulation's own methods.
void bind_particles(nb::class_<sp::SphSimulation>& cls) {
    using Sim = sp::SphSimulation;
    cls.def(
        "add_particle", [](Sim& s, Vec3 pos) { return s.add_particle(pos.get()); }, nb::arg("pos"),
        "Add a particle at `pos` with zero velocity. Returns the particle index.");
    // Same as add_particle but with an initial velocity; the index the simulation assigns is
    // passed straight back to Python.
    cls.def(
        "add_particle_with_velocity",
        [](Sim& s, Vec3 pos, Vec3 vel) {
            const auto p = pos.get();
            const auto v = vel.get();
            return s.add_particle_with_velocity(p, v);
        },
        nb::arg("pos"), nb::arg("vel"),
        "Add a particle at `pos` (m) with velocity `vel` (m/s). Returns the particle index.");
    // position_list converts the whole positions argument before add_particles is called. The
    // simulation therefore receives one complete vector and reports the range of indices it
    // assigned.
    cls.def(
        "add_particles", [](Sim& s, Typed<FloatRows> positions) { return s.add_particles(position_list(positions)); },
        nb::arg("positions"),
        "Add one particle per position. Returns `(first, end)`: the index range of the new particles.");
    // step, time and step_count bind the member functions directly, because they need no argument
    // unwrapping.
    cls.def("step", &Sim::step, nb::arg("dt"), "Advance the simulation by `dt` seconds.");
    cls.def("time", &Sim::time, "Accumulated simulation time.");
    cls.def("step_count", &Sim::step_count, "Number of completed steps.");
    cls.def("particle_count", [](const Sim& s) { return s.particle_count(); }, "Number of particles.");
    // The position, velocity and density lookups return the simulation's optional result, and
    // nanobind turns an empty optional into None.
    cls.def(
        "position", [](const Sim& s, USize i) { return s.position(i.get()); }, nb::arg("i"),
        "Position `[x, y, z]` of particle `i` (m), or None.");
    cls.def(
        "velocity", [](const Sim& s, USize i) { return s.velocity(i.get()); }, nb::arg("i"),
        "Velocity `[vx, vy, vz]` of particle `i` (m/s), or None.");
    cls.def(
        "density", [](const Sim& s, USize i) { return s.density(i.get()); }, nb::arg("i"),
        "Density of particle `i` as last computed (kg/m\u00b3), or None.");
    // Unlike the getters, this returns nothing to Python, so an out-of-range index gives the
    // caller no signal.
    cls.def(
        "set_velocity",
        [](Sim& s, USize i, Vec3 vel) {
            const std::size_t index = i.get();
            s.set_velocity(index, vel.get());
        },
        nb::arg("i"), nb::arg("vel"), "Set the velocity of particle `i` (m/s); ignored if out of range.");
}

// The neighbour queries take a particle index and a radius r in metres. The binding does not check
// r, so a zero or negative radius reaches the simulation unchanged.
void bind_queries(nb::class_<sp::SphSimulation>& cls) {
    using Sim = sp::SphSimulation;
    cls.def(
        "neighbors", [](const Sim& s, USize i, double r) { return s.neighbors(i.get(), r); }, nb::arg("i"),
        nb::arg("r"), "Indices of the particles within distance `r` (m) of particle `i` (itself excluded), or None.");
    cls.def(
        "neighbor_count", [](const Sim& s, USize i, double r) { return s.neighbor_count(i.get(), r); }, nb::arg("i"),
        nb::arg("r"), "Number of particles within distance `r` (m) of particle `i`, or None.");
    cls.def(
        "closest_neighbor", [](const Sim& s, USize i) { return s.closest_neighbor(i.get()); }, nb::arg("i"),
        "`(index, distance)` of the particle nearest to particle `i` (distance in m), or None.");
    // Both the particle index and k are unwrapped from their typed wrappers before adaptive_h is
    // called.
    cls.def(
        "adaptive_h",
        [](const Sim& s, USize i, USize k) {
            const std::size_t index = i.get();
            return s.adaptive_h(index, k.get());
        },
        nb::arg("i"), nb::arg("k"),
        "Adaptive smoothing length of particle `i` (m): the distance to its k-th nearest neighbour, or None.");
    // Uses the same k for every particle and returns one value for the whole particle set.
    cls.def(
        "global_adaptive_h", [](const Sim& s, USize k) { return s.global_adaptive_h(k.get()); }, nb::arg("k"),
        "Median of the per-particle adaptive smoothing lengths, or None.");
    // threshold is an unsigned 64-bit count and r a distance; the result is one flag per particle,
    // in particle order.
    cls.def(
        "detect_surface_particles",
        [](const Sim& s, double r, U64 threshold) { return s.detect_surface_particles(r, threshold.get()); },
        nb::arg("r"), nb::arg("threshold"),
        "Free-surface flags, one per particle (color-field divergence method): True when fewer than "
        "`threshold` particles lie within `r`.");
    // Takes the same r and threshold as detect_surface_particles, but returns only the indices
    // instead of one flag per particle.
    cls.def(
        "surface_particle_indices",
        [](const Sim& s, double r, U64 threshold) { return s.surface_particle_indices(r, threshold.get()); },
        nb::arg("r"), nb::arg("threshold"), "Indices of the free-surface particles.");
}

// These operations change the particle set, or every velocity at once.
void bind_editing(nb::class_<sp::SphSimulation>& cls) {
    using Sim = sp::SphSimulation;
    cls.def(
        "add_particle_block",
        [](Sim& s, Vec3 origin, U64 nx, U64 ny, U64 nz, double dx) {
            const auto o = origin.get();
            // The three counts are unwrapped before the call; nx = 2, ny = 3, nz = 4 gives 2 * 3 *
            // 4 = 24 particles.
            const std::uint64_t x = nx.get(), y = ny.get(), z = nz.get();
            s.add_particle_block(o, x, y, z, dx);
        },
        nb::arg("origin"), nb::arg("nx"), nb::arg("ny"), nb::arg("nz"), nb::arg("dx"),
        "Add nx * ny * nz particles on a cubic lattice of spacing `dx` starting at `origin`.");
    // remove_below_y and clamp_velocities take plain doubles, so they are bound by member pointer
    // with no wrapper.
    cls.def("remove_below_y", &Sim::remove_below_y, nb::arg("y_min"),
            "Remove every particle below `y_min`. Returns the number removed.");
    cls.def("clamp_velocities", &Sim::clamp_velocities, nb::arg("max_speed"),
            "Scale down every velocity faster than `max_speed` (m/s) to that speed.");
    // dv is added to every particle's velocity; dv = [0, -1, 0] lowers each vertical velocity by 1
    // m/s.
    cls.def(
        "apply_global_impulse", [](Sim& s, Vec3 dv) { s.apply_global_impulse(dv.get()); }, nb::arg("dv"),
        "Add the velocity change `dv` (m/s) to every particle.");
}

// Most aggregates are bound by member pointer; all_positions and all_velocities go through
// lambdas.
void bind_aggregates(nb::class_<sp::SphSimulation>& cls) {
    using Sim = sp::SphSimulation;
    cls.def("particle_aabb", &Sim::particle_aabb,
            "Bounding box `[xmin, ymin, zmin, xmax, ymax, zmax]` of all particles, or None.");
    cls.def("center_of_mass", &Sim::center_of_mass, "Centre of mass `[x, y, z]` (m).");
    cls.def("kinetic_energy", &Sim::kinetic_energy, "Total kinetic energy.");
    cls.def("total_momentum", &Sim::total_momentum, "Total momentum `[px, py, pz]` (kg\u00b7m/s).");
    cls.def("max_speed", &Sim::max_speed, "Largest particle speed (m/s).");
    cls.def("max_density", &Sim::max_density, "Largest particle density (kg/m\u00b3).");
    cls.def("min_density", &Sim::min_density, "Smallest particle density (kg/m\u00b3).");
    cls.def("mean_density", &Sim::mean_density, "Mean particle density (kg/m\u00b3).");
    cls.def("density_variance", &Sim::density_variance, "Population variance of the particle densities.");
    // Values come back three numbers per particle, so particle 2's x is at index 6 and its z at
    // index 8.
    cls.def(
        "all_positions", [](const Sim& s) { return s.all_positions(); },
        "All positions as a flat list `[x0, y0, z0, x1, ...]` (m).");
    cls.def(
        "all_velocities", [](const Sim& s) { return s.all_velocities(); },
        "All velocities as a flat list `[vx0, vy0, vz0, vx1, ...]` (m/s).");
    // The Python names get_density_field and get_pressure_field differ from the C++ members
    // density_field and pressure_field.
    cls.def("get_density_field", &Sim::density_field, "Density of every particle (kg/m\u00b3).");
    cls.def("get_pressure_field", &Sim::pressure_field, "Pressure of every particle (Pa).");
}

}  // namespace

// The submodule is built in full before attach_submodule runs, so if any bind step throws, m never
// gets the sph submodule.
void register_sph_module(nb::module_& m) {
    nb::module_ sub = new_submodule("sph");
    bind_config(sub);
    auto cls = add_class<sp::SphSimulation>(sub, "PySphSimulation", kSimulationDoc);
    // This is the only constructor, and it takes the PySphConfig that bind_config has just
    // registered in the same submodule.
    cls.def(nb::init<const sp::SphConfig&>(), nb::arg("config"));
    bind_particles(cls);
    bind_queries(cls);
    bind_editing(cls);
    bind_aggregates(cls);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
