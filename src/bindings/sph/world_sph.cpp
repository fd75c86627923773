// The world submodule's SPH particle fluid, its configuration and the
// PySphBinding handle over the same fluid.
#include <cstdint>

#include "bindings/common/bindings.hpp"
#include "bindings/common/interruptible.hpp"
#include "bindings/common/registration.hpp"
#include "core/sph/world_sph.hpp"

namespace quorvindel::py {

namespace sp = quorvindel::sph;

namespace {

// Like the sph module's config, this one is obtained only from a preset, but here its SphParams
// fields are exposed as read-write properties.
void bind_sph_config(nb::module_& world) {
    using C = sp::WorldSphConfig;
    auto cls = add_class<C>(world, "PySphConfig", "Configuration for an SPH particle simulation.");
    no_constructor(cls);
    cls.def_static("water", &C::water, "Create a default water-like SPH configuration.");
    // Registers one double property backed by a member pointer into c.params. For example,
    // scalar("h", &SphParams::h, ...) makes reading config.h return config.params.h, and config.h
    // = 0.1 stores 0.1 there. cls is captured by reference, which holds because the helper is used
    // only inside this function.
    auto scalar = [&cls](const char* name, double sp::SphParams::* member, const char* doc) {
        cls.def_prop_rw(
            name, [member](const C& c) { return c.params.*member; }, [member](C& c, double v) { c.params.*member = v; },
            nb::for_setter(nb::arg(name)), doc);
    };
    scalar("h", &sp::SphParams::h, "Smoothing length (kernel radius).");
    scalar("rest_density", &sp::SphParams::rest_density, "Reference density (kg/m^3).");
    scalar("stiffness", &sp::SphParams::stiffness, "Pressure stiffness constant k.");
    scalar("viscosity", &sp::SphParams::viscosity, "Dynamic viscosity coefficient.");
    // gravity is a Vec3, so it cannot use the double-only scalar helper and gets its own getter
    // and setter.
    cls.def_prop_rw(
        "gravity", [](const C& c) { return c.params.gravity; }, [](C& c, Vec3 v) { c.params.gravity = v.get(); },
        nb::for_setter(nb::arg("gravity")), "Gravity `[gx, gy, gz]`.");
    scalar("particle_mass", &sp::SphParams::particle_mass, "Particle mass.");
}

// Exposes WorldSphSim directly; the smoothing length, rest density and mass are read back through
// the simulation's params().
void bind_sph_sim(nb::module_& world) {
    using S = sp::WorldSphSim;
    auto cls = add_class<S>(world, "PySphSim",
                            "PySphSim(config)\n--\n\n"
                            "SPH particle simulation (simplified 3-D, poly6/spiky kernels).");
    cls.def(nb::init<const sp::WorldSphConfig&>(), nb::arg("config"));
    // The index returned by add_particle is dropped here, so Python receives None; PySphBinding's
    // add_particle_at below does return it.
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
    // Bound by member pointer; dt is passed through unchanged.
    cls.def("step", &S::step, nb::arg("dt"), "Advance the simulation by `dt` (leapfrog integration).");
    cls.def("time", &S::time, "Accumulated simulation time.");
    cls.def("particle_count", [](const S& s) { return s.particle_count(); }, "Number of particles.");
    cls.def(
        "position", [](const S& s, USize i) { return s.position(i.get()); }, nb::arg("i"),
        "Position `[x, y, z]` of particle `i` (m), or None.");
    cls.def(
        "velocity", [](const S& s, USize i) { return s.velocity(i.get()); }, nb::arg("i"),
        "Velocity `[vx, vy, vz]` of particle `i` (m/s), or None.");
    cls.def(
        "density", [](const S& s, USize i) { return s.density(i.get()); }, nb::arg("i"),
        "Density of particle `i` (kg/m\u00b3), or None.");
    cls.def(
        "pressure", [](const S& s, USize i) { return s.pressure(i.get()); }, nb::arg("i"),
        "Pressure of particle `i` (Pa), or None.");
    cls.def("smoothing_length", [](const S& s) { return s.params().h; }, "Smoothing length h.");
    cls.def("rest_density", [](const S& s) { return s.params().rest_density; }, "Rest density (kg/m\u00b3).");
    cls.def("particle_mass", [](const S& s) { return s.params().particle_mass; }, "Particle mass.");
    cls.def(
        "all_positions", [](const S& s) { return s.all_positions(); },
        "All positions as a flat list `[x0, y0, z0, x1, ...]` (m).");
    cls.def(
        "all_velocities", [](const S& s) { return s.all_velocities(); },
        "All velocities as a flat list `[vx0, vy0, vz0, vx1, ...]` (m/s).");
}

// Wrapping the simulation in its own struct gives PySphBinding a C++ type separate from the
// WorldSphSim already bound as PySphSim in the same module.
struct SphBinding {
    sp::WorldSphSim sim;
};

void bind_sph(nb::module_& world) {
    using B = SphBinding;
    auto cls = add_class<B>(world, "PySphBinding", "SPH particle fluid handle (three-dimensional, all pairs).");
    no_constructor(cls);
    // Each factory builds a temporary WorldSphSim and moves it into a new SphBinding by aggregate
    // initialisation.
    cls.def_static(
        "new_water", [] { return B{sp::WorldSphSim(sp::WorldSphConfig::water())}; },
        "Create a new SPH binding with the water-like default configuration.");
    cls.def_static(
        "from_config", [](const sp::WorldSphConfig& config) { return B{sp::WorldSphSim(config)}; }, nb::arg("config"),
        "Create from an explicit `PySphConfig`.");
    cls.def(
        "add_particle",
        [](B& b, double x, double y, double z, double vx, double vy, double vz) {
            // The particle is first added with zero velocity. It then gets its velocity through
            // the index that add_particle returned, and the same index goes back to Python.
            const std::size_t i = b.sim.add_particle({x, y, z});
            b.sim.set_velocity(i, {vx, vy, vz});
            return i;
        },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("vx"), nb::arg("vy"), nb::arg("vz"),
        "Add a fluid particle at `[x, y, z]` (m) with velocity `[vx, vy, vz]` (m/s); returns its index.");
    cls.def(
        "add_particle_at", [](B& b, double x, double y, double z) { return b.sim.add_particle({x, y, z}); },
        nb::arg("x"), nb::arg("y"), nb::arg("z"), "Add a fluid particle at `[x, y, z]` with zero initial velocity.");
    cls.def("particle_count", [](const B& b) { return b.sim.particle_count(); }, "Number of particles.");
    cls.def("step", [](B& b, double dt) { b.sim.step(dt); }, nb::arg("dt"), "Advance by one time step.");
    // Calls step n_steps times with the same dt through repeat_interruptible. The lambda captures
    // b and dt by reference, which stays valid because it is used only during this call.
    cls.def(
        "run_steps", [](B& b, U32 n_steps, double dt) { repeat_interruptible(n_steps, [&] { b.sim.step(dt); }); },
        nb::arg("n_steps"), nb::arg("dt"), "Advance by `n_steps` steps of `dt`.");
    cls.def(
        "get_positions_flat", [](const B& b) { return b.sim.all_positions(); },
        "Flat positions [x0, y0, z0, x1, ...].");
    cls.def(
        "get_velocities_flat", [](const B& b) { return b.sim.all_velocities(); },
        "Flat velocities [vx0, vy0, vz0, vx1, ...].");
    // The lambda's return type is deduced by value, so Python receives a copy of the densities
    // vector, not a view of the simulation's storage.
    cls.def(
        "get_densities_flat", [](const B& b) { return b.sim.particles().densities; },
        "Particle densities in particle order.");
    cls.def(
        "get_pressures_flat", [](const B& b) { return b.sim.particles().pressures; },
        "Particle pressures in particle order.");
    // Speeds come from speed_field, one value per particle, in the same order as the flat arrays
    // above.
    cls.def("get_speeds_flat", [](const B& b) { return b.sim.speed_field(); }, "Particle speeds in particle order.");
    cls.def(
        "mean_density", [](const B& b) { return b.sim.mean_density(); },
        "Mean particle density (kg/m\u00b3; 0.0 without particles).");
    cls.def("max_speed", [](const B& b) { return b.sim.max_speed(); }, "Largest particle speed (m/s, at least 0.0).");
    cls.def(
        "total_kinetic_energy", [](const B& b) { return b.sim.kinetic_energy(); },
        "Total kinetic energy \u03a3 \u00bd\u00b7m\u00b7|v|\u00b2 (J).");
    cls.def("smoothing_length", [](const B& b) { return b.sim.params().h; }, "Smoothing length h.");
    cls.def("rest_density", [](const B& b) { return b.sim.params().rest_density; }, "Rest density \u03c1\u2080.");
}

}  // namespace

// Registers the config class first, since PySphSim's constructor takes it.
void register_world_sph(nb::module_& world) {
    bind_sph_config(world);
    bind_sph_sim(world);
}

// PySphBinding has its own entry point, so the caller decides whether and when it is added to the
// world module.
void register_world_sph_binding(nb::module_& world) { bind_sph(world); }

}  // namespace quorvindel::py
