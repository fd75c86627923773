// Top-level XpbdSolver.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/constraints/xpbd_solver.hpp"

namespace quorvindel::py {

namespace cs = quorvindel::constraints;

// Registered in quorvindel::py rather than in the constraints submodule binders, on whatever
// module the caller passes.
void register_xpbd(nb::module_& m) {
    using X = cs::XpbdSolver;
    auto cls = add_class<X>(m, "XpbdSolver", "Particle system solved by extended position-based dynamics (XPBD).");
    cls.def(nb::init<>());
    cls.def("set_gravity", &X::set_gravity, nb::arg("gx"), nb::arg("gy"), nb::arg("gz"),
            "Replace the gravity vector (m/s\u00b2).");
    cls.def(
        "set_substeps", [](X& x, U32 substeps) { x.set_substeps(substeps); }, nb::arg("substeps"),
        "Replace the substep count; 0 makes step do nothing.");
    // pos must be a sequence of exactly three numbers, otherwise ValueError. The returned index is
    // what the constraint methods and pin_particle take.
    cls.def(
        "add_particle", [](X& x, Vec3 pos, double inv_mass) { return x.add_particle(pos, inv_mass); }, nb::arg("pos"),
        nb::arg("inv_mass"), "Add a particle at rest; returns its index.");
    cls.def(
        "pin_particle", [](X& x, USize idx) { x.pin_particle(idx); }, nb::arg("idx"),
        "Give a particle inverse mass 0.");
    cls.def(
        "add_distance_constraint",
        [](X& x, USize a, USize b, double rest_length, double compliance) {
            return x.add_distance_constraint(a, b, rest_length, compliance);
        },
        nb::arg("a"), nb::arg("b"), nb::arg("rest_length"), nb::arg("compliance"),
        "Add a compliant distance constraint; returns its index.");
    cls.def(
        "add_angle_constraint",
        [](X& x, USize a, USize b, USize c, double rest_angle, double compliance) {
            return x.add_angle_constraint(a, b, c, rest_angle, compliance);
        },
        nb::arg("a"), nb::arg("b"), nb::arg("c"), nb::arg("rest_angle"), nb::arg("compliance"),
        "Add a compliant angle constraint with apex b; returns its index.");
    cls.def("step", &X::step, nb::arg("dt"), "Advance the particles by dt.");
    cls.def(
        "particle_position",
        [](const X& x, USize idx) -> std::optional<std::array<double, 3>> {
            // A null pointer from particle() becomes None. A negative idx never reaches it, since
            // the USize read raises OverflowError first.
            const cs::XpbdParticle* p = x.particle(idx);
            if (!p) return std::nullopt;
            // The position array is copied into the optional and returned as a new three-element
            // list.
            return p->position;
        },
        nb::arg("idx"), "Position [x, y, z] of a particle (m), or None.");
    cls.def(
        "particle_velocity", [](const X& x, USize idx, double dt) { return x.particle_velocity(idx, dt); },
        nb::arg("idx"), nb::arg("dt"), "Velocity estimate (position - previous position) / dt (m/s).");
    cls.def("particle_count", &X::particle_count, "Number of particles.");
    cls.def("constraint_count", &X::constraint_count, "Number of constraints.");
    cls.def("all_positions", &X::all_positions, "Flat positions [x0, y0, z0, x1, ...].");
}

}  // namespace quorvindel::py
