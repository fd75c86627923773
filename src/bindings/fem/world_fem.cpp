// The world submodule's plane-stress finite-element handle, PyFemBinding: a
// mesh, a static solver and the result of the last solve, driven through
// plain numbers and flat lists.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/fem/model.hpp"
#include "core/fem/static_solver.hpp"

namespace quorvindel::py {

namespace {

namespace fem = quorvindel::fem;

// Everything one Python handle owns: the mesh that the add, pin and apply calls edit, the solver
// that reads it, and the outcome of the latest solve that produced one. Mesh edits never touch
// result, so after an edit the getters keep reporting the previous solve until solve runs again.
struct FemBinding {
    fem::Mesh mesh;
    fem::Solver solver;
    std::optional<fem::SolveResult> result;  // of the last solve that produced one
};

// Binds FemBinding as PyFemBinding. Each method is a thin lambda over mesh, solver or result, so
// node and element indices are handled however fem::Mesh handles them.
void bind_fem(nb::module_& world) {
    using B = FemBinding;
    auto cls = add_class<B>(world, "PyFemBinding", "Plane-stress finite-element model handle with a static solver.");
    cls.def(nb::init<>());
    cls.def(
        "add_node", [](B& b, double x, double y) { return b.mesh.add_node(x, y); }, nb::arg("x"), nb::arg("y"),
        "Add a 2-D node at position `(x, y)`.  Returns the new node index.");
    cls.def(
        "pin_node", [](B& b, U64 node) { b.mesh.pin_node(node); }, nb::arg("node"),
        "Pin a node (fix both x and y DOFs to zero).");
    cls.def(
        "add_dirichlet_bc", [](B& b, const fem::DirichletBC& bc) { b.mesh.add_dirichlet_bc(bc); }, nb::arg("bc"),
        "Append a copy of a fixed-displacement condition.");
    cls.def(
        "apply_nodal_force", [](B& b, U64 node, double fx, double fy) { b.mesh.apply_nodal_force(node, fx, fy); },
        nb::arg("node"), nb::arg("fx"), nb::arg("fy"), "Apply a nodal force (fx, fy) (N) at `node`.");
    cls.def(
        "add_material", [](B& b, const fem::Material& material) { return b.mesh.add_material(material); },
        nb::arg("material"), "Append a copy of a material; returns its index.");
    cls.def(
        "add_tri_element", [](B& b, U64 n0, U64 n1, U64 n2) { return b.mesh.add_element(n0, n1, n2); }, nb::arg("n0"),
        nb::arg("n1"), nb::arg("n2"),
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
            // Solving into a temporary first means a failed solve (nullopt) leaves the earlier
            // result in place, and only a produced result replaces it. For example, a successful
            // solve followed by a failed one returns False, while get_displacement_flat still
            // gives the first solve's values.
            std::optional<fem::SolveResult> r = b.solver.solve(b.mesh);
            if (!r) return false;
            b.result = std::move(r);
            return true;
        },
        "Run the static solve; False (and the last result kept) without nodes or elements.");
    // The check short-circuits on the empty optional, so converged is read only when a result
    // exists.
    cls.def(
        "last_solve_converged", [](const B& b) { return b.result && b.result->converged; },
        "Whether the last solve converged (False without a result).");
    // Returns a copy of the vector, two entries per node in node order, or an empty list before
    // any successful solve.
    cls.def(
        "get_displacement_flat", [](const B& b) { return b.result ? b.result->displacements : std::vector<double>{}; },
        "Nodal displacements [ux0, uy0, ux1, uy1, ...] of the last solve.");
    cls.def(
        "get_stress_flat", [](const B& b) { return b.result ? b.result->von_mises_stress : std::vector<double>{}; },
        "Von Mises stress per element of the last solve (Pa).");
    // The std::max floor means a stored maximum of -1.0 reports 0.0. Having no result also reports
    // 0.0, so a 0.0 here can also mean no solve has succeeded yet.
    cls.def(
        "max_von_mises_stress", [](const B& b) { return b.result ? std::max(0.0, b.result->max_von_mises()) : 0.0; },
        "Largest von Mises stress of the last solve (Pa, at least 0.0).");
}

}  // namespace

// Public entry point for the world submodule; it only forwards to bind_fem, which stays internal
// to this file.
void register_world_fem_binding(nb::module_& world) { bind_fem(world); }

}  // namespace quorvindel::py
