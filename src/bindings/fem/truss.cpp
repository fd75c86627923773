// World classes FemBarElement and PyFemAssembly (bar truss with a direct solve).
#include <new>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/fem/truss.hpp"

namespace quorvindel::py {

namespace fem = quorvindel::fem;

// Unlike the fem submodule, these classes are added straight to the world module passed in.
void register_world_truss(nb::module_& world) {
    auto bar =
        add_class<fem::BarElement>(world, "FemBarElement", "A single 2-node bar (truss) element for FEM assembly.");
    // no_constructor is applied to FemBarElement; only its fields are exposed here.
    no_constructor(bar);
    // The nodes setter takes a sequence of U64 and requires exactly two entries. For example, [0,
    // 4] sets the nodes to {0, 4}, while [3] or [0, 1, 2] raises through throw_sequence_length(2,
    // size) and leaves nodes unchanged.
    bar.def_prop_rw(
        "nodes", [](const fem::BarElement& b) { return b.nodes; },
        [](fem::BarElement& b, const std::vector<U64>& v) {
            if (v.size() != 2) throw_sequence_length(2, v.size());
            b.nodes = {v[0].get(), v[1].get()};
        },
        "Node indices [node_a, node_b].");
    bar.def_rw("ea", &fem::BarElement::ea, "Young's modulus times cross-sectional area, EA (N).");
    bar.def_rw("length", &fem::BarElement::length, "Undeformed length of the element (m).");

    auto cls = add_class<fem::TrussAssembly>(world, "PyFemAssembly",
                                             "FEM assembly for a truss structure.\n"
                                             "\n"
                                             "Assembles the global stiffness matrix from bar elements, applies\n"
                                             "fixed-DOF boundary conditions and solves K u = f with a direct solver\n"
                                             "(Gaussian elimination with partial pivoting), meant for small meshes.");
    // The assembly is sized by n_nodes at construction and built in place in the storage nanobind
    // provides.
    cls.def(
        "__init__", [](fem::TrussAssembly* self, U64 n_nodes) { new (self) fem::TrussAssembly(n_nodes); },
        nb::arg("n_nodes"));
    // n_dofs is a read-only property backed by a member function, so Python can read it but not
    // set it.
    cls.def_prop_ro("n_dofs", &fem::TrussAssembly::n_dofs, "Number of degrees of freedom (nodes \u00d7 3 for 3-D).");
    cls.def(
        "add_bar_element",
        [](fem::TrussAssembly& a, U64 node_a, U64 node_b, double ea, double length) {
            a.add_bar_element(node_a, node_b, ea, length);
        },
        nb::arg("node_a"), nb::arg("node_b"), nb::arg("ea"), nb::arg("length"),
        "Add a bar between two nodes with axial rigidity EA (N) and length L (m).");
    // fix_dof and apply_force take U64 indices. Out-of-range DOFs are ignored rather than raising,
    // so a wrong index fails silently.
    cls.def(
        "fix_dof", [](fem::TrussAssembly& a, U64 dof) { a.fix_dof(dof); }, nb::arg("dof"),
        "Fix a DOF to zero displacement (ignored at or beyond n_dofs).");
    cls.def(
        "apply_force", [](fem::TrussAssembly& a, U64 dof, double force) { a.apply_force(dof, force); }, nb::arg("dof"),
        nb::arg("force"), "Add an external force (N) to a DOF (ignored at or beyond n_dofs).");
    cls.def("assemble", &fem::TrussAssembly::assemble, "Build the global stiffness matrix.");
    // solve returns a bool and does not raise. Python callers must check for False before trusting
    // displacement or all_displacements.
    cls.def("solve", &fem::TrussAssembly::solve,
            "Assemble if needed and solve K u = f; False when singular or without DOFs.");
    cls.def(
        "displacement", [](const fem::TrussAssembly& a, U64 dof) { return a.displacement(dof); }, nb::arg("dof"),
        "Displacement of a DOF (0.0 at or beyond n_dofs).");
    cls.def(
        "all_displacements", [](const fem::TrussAssembly& a) { return a.all_displacements(); },
        "All displacements in DOF order.");
    // Worked example: with EA = 1000 N, L = 2 m and u_b − u_a = 0.01 m, the force is 1000/2·0.01 =
    // 5 N. A positive value means the bar lengthened. An invalid elem_idx returns None.
    cls.def(
        "element_force", [](const fem::TrussAssembly& a, U64 elem_idx) { return a.element_force(elem_idx); },
        nb::arg("elem_idx"), "Axial force EA/L\u00b7(u_b - u_a) of a bar (N), or None.");
}

}  // namespace quorvindel::py
