// The constraints submodule's position-based particle solver.
#include "bindings/common/bindings.hpp"
#include "bindings/constraints/constraints_bind.hpp"
#include "core/constraints/pbd_solver.hpp"

namespace quorvindel::py::constraints_bind {

namespace cs = quorvindel::constraints;

void pbd_solver(nb::module_& m) {
    using S = cs::PbdSolver;
    auto cls = add_class<S>(m, "PyPbdSolver", "Position-based dynamics (XPBD) solver.");
    // Both lists are converted to vectors and handed to the core. The binding does not compare
    // len(inv_masses) with len(positions) // 3.
    cls.def(nb::init<std::vector<double>, std::vector<double>>(), nb::arg("positions"), nb::arg("inv_masses"));
    cls.def("step", &S::step, nb::arg("dt"), "Step the simulation for one full time step (using substeps).");
    cls.def("substep", &S::substep, nb::arg("dt"), "Perform one substep of XPBD simulation.");
    // i and j arrive as USize. A negative index raises OverflowError when the lambda passes it on,
    // before add_stretch runs.
    cls.def(
        "add_stretch", [](S& s, USize i, USize j, double compliance) { s.add_stretch(i, j, compliance); }, nb::arg("i"),
        nb::arg("j"), nb::arg("compliance"),
        "Add a distance constraint between particles i and j at their present distance.");
    // The same deferred USize reads apply to all four indices.
    cls.def(
        "add_volume",
        [](S& s, USize i, USize j, USize k, USize l, double compliance) { s.add_volume(i, j, k, l, compliance); },
        nb::arg("i"), nb::arg("j"), nb::arg("k"), nb::arg("l"), nb::arg("compliance"),
        "Add a volume constraint record for the tetrahedron (i, j, k, l).");
    cls.def("particle_count", &S::particle_count, "Number of particles (len(positions) // 3).");
    // The setter replaces the whole vector with any list of numbers. It leaves prev_positions and
    // inv_masses as they were.
    cls.def_prop_rw(
        "positions", [](const S& s) { return s.positions; },
        [](S& s, std::vector<double> v) { s.positions = std::move(v); }, nb::for_setter(nb::arg("v")),
        "Particle positions, flat [x0, y0, z0, x1, ...] (m); a new list, set from any list of numbers.");
    cls.def_prop_ro(
        "prev_positions", [](const S& s) { return s.prev_positions; },
        "Positions before the last substep, flat (m), from which the next substep takes the velocity.");
    cls.def_prop_rw(
        "inv_masses", [](const S& s) { return s.inv_masses; },
        [](S& s, std::vector<double> v) { s.inv_masses = std::move(v); }, nb::for_setter(nb::arg("v")),
        "Inverse mass of each particle (1/kg); 0 pins a particle in place.");
    // A Vec3 of the wrong length passes the caster, then raises ValueError in the setter. For
    // example, [0, -9.81] gives "expected a sequence of length 3 (got 2)" and gravity stays
    // unchanged.
    cls.def_prop_rw(
        "gravity", [](const S& s) { return s.gravity; }, [](S& s, Vec3 v) { s.gravity = v; },
        nb::for_setter(nb::arg("v")), "Gravity [gx, gy, gz] (m/s\u00b2), (0, -9.81, 0) by default.");
    // Read as U32 inside the setter, so a negative count raises OverflowError.
    cls.def_prop_rw(
        "substeps", [](const S& s) { return s.substeps; }, [](S& s, U32 v) { s.substeps = v; },
        nb::for_setter(nb::arg("v")), "Substeps per step (8 by default); each lasts dt / substeps.");
}

}  // namespace quorvindel::py::constraints_bind
