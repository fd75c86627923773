// The fem submodule: plane-stress model classes, the static solver and the
// modal analyzer.
#include <new>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/fem/modal.hpp"
#include "core/fem/model.hpp"
#include "core/fem/static_solver.hpp"

namespace quorvindel::py {

namespace {

namespace fem = quorvindel::fem;

// Builds a Python list by casting each two-element pair on its own, so each entry reaches Python
// as a nested [a, b]. The typed return only adds a type hint to the signature. An empty input
// gives an empty list.
nb::typed<nb::list, std::array<double, 2>> pairs_to_list(const std::vector<std::array<double, 2>>& pairs) {
    nb::list out;
    for (const auto& p : pairs) out.append(nb::cast(p));
    return out;
}

void bind_material(nb::module_& m) {
    auto cls = add_class<fem::Material>(m, "PyFemMaterial", "Linear elastic isotropic material properties.");
    // nanobind hands __init__ raw storage for self, so the object must be built there with
    // placement new rather than assigned.
    cls.def(
        "__init__",
        [](fem::Material* self, double young_modulus, double poisson_ratio, double density) {
            // Aggregate initialisation fills the fields in declaration order. The three arguments
            // must stay in the order young_modulus, poisson_ratio, density, or the values land in
            // the wrong fields.
            new (self) fem::Material{young_modulus, poisson_ratio, density};
        },
        nb::arg("young_modulus"), nb::arg("poisson_ratio"), nb::arg("density"));
    cls.def_rw("young_modulus", &fem::Material::young_modulus, "Young's modulus E (Pa).");
    cls.def_rw("poisson_ratio", &fem::Material::poisson_ratio, "Poisson's ratio \u03bd (dimensionless, 0..0.5).");
    cls.def_rw("density", &fem::Material::density, "Mass density \u03c1 (kg/m\u00b3).");
    // The presets are exposed as static methods, so each call builds and returns a new Material
    // rather than sharing one instance.
    cls.def_static("steel", &fem::Material::steel, "Structural steel: E = 200 GPa, \u03bd = 0.3.");
    cls.def_static("aluminum", &fem::Material::aluminum, "Aluminium: E = 70 GPa, \u03bd = 0.33.");
    cls.def_static("rubber", &fem::Material::rubber, "Rubber: E = 10 MPa, \u03bd = 0.49.");
    cls.def_static("concrete", &fem::Material::concrete, "Concrete: E = 30 GPa, \u03bd = 0.2.");
    // Bound as a method, not a property, so the matrix is recomputed from the current
    // young_modulus and poisson_ratio on every call.
    cls.def("plane_stress_d", &fem::Material::plane_stress_d,
            "Plane-stress constitutive matrix D (3 \u00d7 3, row-major) mapping "
            "[\u03b5xx, \u03b5yy, \u03b3xy] to [\u03c3xx, \u03c3yy, \u03c4xy].");
}

void bind_node(nb::module_& m) {
    auto cls = add_class<fem::Node>(m, "PyFemNode", "A single node in the FEM mesh.");
    // Node is built in place from x then y, matching its field order.
    cls.def(
        "__init__", [](fem::Node* self, double x, double y) { new (self) fem::Node{x, y}; }, nb::arg("x"),
        nb::arg("y"));
    // x, y and position are read-only methods with no setter, so Python code cannot move a node
    // after it is created.
    cls.def("x", [](const fem::Node& n) { return n.x; }, "x coordinate (m).");
    cls.def("y", [](const fem::Node& n) { return n.y; }, "y coordinate (m).");
    cls.def("position", [](const fem::Node& n) { return std::array<double, 2>{n.x, n.y}; }, "Position [x, y] (m).");
}

void bind_element(nb::module_& m) {
    auto cls = add_class<fem::Element>(m, "PyFemElement", "A triangular (CST) element defined by three node indices.");
    cls.def(
        "__init__",
        [](fem::Element* self, U64 n0, U64 n1, U64 n2, U64 material_id, double thickness) {
            // The three node indices and the material index are unwrapped with get() into a plain
            // Element first. That value is then copied into the storage nanobind provides.
            fem::Element e{{n0.get(), n1.get(), n2.get()}, material_id.get(), thickness};
            new (self) fem::Element{e};
        },
        nb::arg("n0"), nb::arg("n1"), nb::arg("n2"), nb::arg("material_id"), nb::arg("thickness"));
    // nodes has no setter, so the node indices are fixed once the element exists.
    cls.def("nodes", [](const fem::Element& e) { return e.nodes; }, "Node indices [n0, n1, n2].");
    // material_id uses a property with a U64 setter instead of def_rw, so values written from
    // Python go through U64 and its conversion to the field. The same pattern is used for node and
    // dof below.
    cls.def_prop_rw(
        "material_id", [](const fem::Element& e) { return e.material_id; },
        [](fem::Element& e, U64 v) { e.material_id = v; }, "Index into the mesh's material list.");
    cls.def_rw("thickness", &fem::Element::thickness, "Plate thickness t (m).");
}

void bind_dirichlet_bc(nb::module_& m) {
    auto cls = add_class<fem::DirichletBC>(m, "PyFemDirichletBC", "A Dirichlet (fixed DOF) boundary condition.");
    cls.def(
        "__init__",
        [](fem::DirichletBC* self, U64 node, U64 dof, double value) {
            // Brace order is node, dof, value, matching the fields of DirichletBC.
            fem::DirichletBC bc{node.get(), dof.get(), value};
            new (self) fem::DirichletBC{bc};
        },
        nb::arg("node"), nb::arg("dof"), nb::arg("value"));
    cls.def_prop_rw(
        "node", [](const fem::DirichletBC& b) { return b.node; }, [](fem::DirichletBC& b, U64 v) { b.node = v; },
        "Node index.");
    cls.def_prop_rw(
        "dof", [](const fem::DirichletBC& b) { return b.dof; }, [](fem::DirichletBC& b, U64 v) { b.dof = v; },
        "DOF within the node: 0 = x, 1 = y.");
    cls.def_rw("value", &fem::DirichletBC::value, "Prescribed displacement (m).");
    // fix_x and fix_y take U64 and pass it straight to the C++ factories, which receive the
    // converted integer.
    cls.def_static(
        "fix_x", [](U64 node) { return fem::DirichletBC::fix_x(node); }, nb::arg("node"),
        "Fix the x displacement of a node to zero.");
    cls.def_static(
        "fix_y", [](U64 node) { return fem::DirichletBC::fix_y(node); }, nb::arg("node"),
        "Fix the y displacement of a node to zero.");
    cls.def_static(
        "pin",
        [](U64 node) {
            // The node index is converted once and reused, so both conditions refer to the same
            // node.
            const std::uint64_t n = node;
            // The returned list always holds exactly two conditions: x first, then y. Python code
            // that indexes the result relies on this order.
            return std::vector<fem::DirichletBC>{fem::DirichletBC::fix_x(n), fem::DirichletBC::fix_y(n)};
        },
        nb::arg("node"), "Fix both displacements of a node to zero (two conditions, x then y).");
}

void bind_nodal_force(nb::module_& m) {
    auto cls = add_class<fem::NodalForce>(m, "PyFemNodalForce", "A Neumann (nodal force) boundary condition.");
    cls.def(
        "__init__",
        [](fem::NodalForce* self, U64 node, double fx, double fy) {
            fem::NodalForce f{node.get(), fx, fy};
            new (self) fem::NodalForce{f};
        },
        nb::arg("node"), nb::arg("fx"), nb::arg("fy"));
    // The force is exposed only as a combined [fx, fy] read-only method. fx and fy have no
    // separate accessors.
    cls.def("force", [](const fem::NodalForce& f) { return std::array<double, 2>{f.fx, f.fy}; }, "Force [fx, fy] (N).");
    cls.def_prop_rw(
        "node", [](const fem::NodalForce& f) { return f.node; }, [](fem::NodalForce& f, U64 v) { f.node = v; },
        "Node index.");
}

void bind_mesh(nb::module_& m) {
    auto cls = add_class<fem::Mesh>(m, "PyFemMesh",
                                    "A 2-D FEM mesh with nodes, elements, materials, and boundary conditions.");
    // An empty mesh is constructed. Nodes, materials, elements and conditions are then appended
    // through the methods below, and those methods return indices.
    cls.def(nb::init<>());
    cls.def("add_node", &fem::Mesh::add_node, nb::arg("x"), nb::arg("y"),
            "Append a node at (x, y); returns its index.");
    cls.def("add_material", &fem::Mesh::add_material, nb::arg("mat"),
            "Append a copy of a material; returns its index (material 0 is steel).");
    // These lambdas take U64 and pass the values to the Mesh methods, which receive plain
    // integers.
    cls.def(
        "add_element", [](fem::Mesh& mesh, U64 n0, U64 n1, U64 n2) { return mesh.add_element(n0, n1, n2); },
        nb::arg("n0"), nb::arg("n1"), nb::arg("n2"),
        "Append a triangle with material 0 and thickness 1.0; returns its index.");
    cls.def(
        "add_element_with_material",
        [](fem::Mesh& mesh, U64 n0, U64 n1, U64 n2, U64 material_id, double thickness) {
            return mesh.add_element_with_material(n0, n1, n2, material_id, thickness);
        },
        nb::arg("n0"), nb::arg("n1"), nb::arg("n2"), nb::arg("material_id"), nb::arg("thickness"),
        "Append a triangle with the given material index and thickness; returns its index.");
    cls.def("add_dirichlet_bc", &fem::Mesh::add_dirichlet_bc, nb::arg("bc"),
            "Append a copy of a fixed-displacement condition.");
    // pin_node and apply_nodal_force discard any return value and return None to Python.
    cls.def(
        "pin_node", [](fem::Mesh& mesh, U64 node) { mesh.pin_node(node); }, nb::arg("node"),
        "Fix both displacements of a node to zero.");
    cls.def(
        "apply_nodal_force",
        [](fem::Mesh& mesh, U64 node, double fx, double fy) { mesh.apply_nodal_force(node, fx, fy); }, nb::arg("node"),
        nb::arg("fx"), nb::arg("fy"), "Append a nodal force (N); several forces on one node add up.");
    cls.def("num_nodes", &fem::Mesh::num_nodes, "Number of nodes.");
    cls.def("num_elements", &fem::Mesh::num_elements, "Number of elements.");
    cls.def("num_dofs", &fem::Mesh::num_dofs, "Number of DOFs (2 per node).");
    // The sign of element_area follows the node order. Reversing n1 and n2 flips the sign, while
    // total_area sums absolute values and does not change.
    cls.def(
        "element_area", [](const fem::Mesh& mesh, U64 e) { return mesh.element_area(e); }, nb::arg("e"),
        "Signed area of element e (positive when counter-clockwise).");
    cls.def("total_area", &fem::Mesh::total_area, "Sum of the absolute element areas.");
    // The optional result from element_centroid becomes None in Python when it is empty.
    cls.def(
        "element_centroid", [](const fem::Mesh& mesh, U64 e) { return mesh.element_centroid(e); }, nb::arg("e"),
        "Centroid [cx, cy] of element e, or None when it does not exist.");
    cls.def("bounding_box", &fem::Mesh::bounding_box, "[xmin, ymin, xmax, ymax] of the nodes, or None without nodes.");
    cls.def("closest_node", &fem::Mesh::closest_node, nb::arg("px"), nb::arg("py"),
            "Index of the node nearest to (px, py) (lowest index on ties), or None.");
    cls.def("left_boundary_nodes", &fem::Mesh::left_boundary_nodes, nb::arg("tol"),
            "Nodes with x <= xmin + tol, ascending.");
    cls.def("right_boundary_nodes", &fem::Mesh::right_boundary_nodes, nb::arg("tol"),
            "Nodes with x >= xmax - tol, ascending.");
    cls.def("pin_left_boundary", &fem::Mesh::pin_left_boundary, nb::arg("tol"),
            "Pin every node of left_boundary_nodes(tol).");
    // domain is passed through as-is. grid arrives as U64 values and is copied into a
    // std::uint64_t vector, because build_rectangle takes that type.
    cls.def(
        "build_rectangle",
        [](fem::Mesh& mesh, const std::vector<double>& domain, const std::vector<U64>& grid, U64 material_id,
           double thickness) {
            // Reserving grid.size() avoids reallocation; grid is expected to hold [nx, ny]. For
            // example, grid [2, 1] over domain [0, 0, 2, 1] means two cells, and so four
            // triangles.
            std::vector<std::uint64_t> g;
            g.reserve(grid.size());
            for (const U64& v : grid) g.push_back(v);
            return mesh.build_rectangle(domain, g, material_id, thickness);
        },
        nb::arg("domain"), nb::arg("grid"), nb::arg("material_id"), nb::arg("thickness"),
        "Append a structured triangle mesh of the rectangle domain = [ox, oy, lx, ly] with "
        "grid = [nx, ny] cells (two triangles each); returns the number of nodes added.");
}

void bind_solve_result(nb::module_& m) {
    auto cls = add_class<fem::SolveResult>(m, "PyFemSolveResult", "Result of a FEM linear static solve.");
    // no_constructor is applied to the class. Results reach Python as the return value of
    // PyFemSolver.solve.
    no_constructor(cls);
    // Each property reads a member of the result through a lambda with no setter. The vectors are
    // converted to new Python lists on every access, so editing the returned list does not change
    // the result.
    cls.def_prop_ro(
        "displacements", [](const fem::SolveResult& r) { return r.displacements; },
        "Nodal displacements [ux0, uy0, ux1, uy1, ...] (m).");
    cls.def_prop_ro(
        "von_mises_stress", [](const fem::SolveResult& r) { return r.von_mises_stress; },
        "Von Mises stress per element (Pa).");
    cls.def_prop_ro(
        "solver_iterations", [](const fem::SolveResult& r) { return r.solver_iterations; },
        "Number of CG iterations performed.");
    cls.def_prop_ro(
        "residual_norm", [](const fem::SolveResult& r) { return r.residual_norm; },
        "Euclidean norm of the CG residual when the solver stopped.");
    cls.def_prop_ro(
        "converged", [](const fem::SolveResult& r) { return r.converged; }, "Whether the residual test was met.");
    cls.def("max_von_mises", &fem::SolveResult::max_von_mises,
            "Largest von Mises stress (Pa; NaN skipped; -inf when empty).");
    cls.def("mean_von_mises", &fem::SolveResult::mean_von_mises, "Mean von Mises stress (Pa; 0.0 when empty).");
    cls.def("sorted_von_mises", &fem::SolveResult::sorted_von_mises, "Von Mises stresses in ascending order.");
    // Worked example: with 5 stresses and q = 0.6, the index is round(4·0.6) = round(2.4) = 2,
    // which is the third smallest stress. With q = 1.5, q clamps to 1 and the index is 4, which is
    // the largest stress.
    cls.def("von_mises_quantile", &fem::SolveResult::von_mises_quantile, nb::arg("q"),
            "Entry at index round((count - 1)\u00b7clamp(q, 0, 1)) of the ascending stresses; "
            "0.0 when empty.");
    cls.def(
        "node_displacement", [](const fem::SolveResult& r, U64 i) { return r.node_displacement(i); }, nb::arg("i"),
        "[ux, uy] of node i, or None when out of range.");
    // Regroups the flat vector two values at a time. For example, [ux0, uy0, ux1, uy1] becomes
    // [[ux0, uy0], [ux1, uy1]].
    cls.def(
        "displacement_pairs", [](const fem::SolveResult& r) { return pairs_to_list(r.displacement_pairs()); },
        "[[ux, uy], ...] per node.");
    cls.def("max_displacement_magnitude", &fem::SolveResult::max_displacement_magnitude,
            "Largest nodal displacement magnitude (NaN skipped; 0.0 without nodes).");
}

void bind_solver(nb::module_& m) {
    auto cls = add_class<fem::Solver>(m, "PyFemSolver",
                                      "Linear static FEM solver for 2-D plane-stress problems.\n"
                                      "\n"
                                      "Assembles the global stiffness matrix K from CST elements, applies\n"
                                      "Dirichlet boundary conditions, builds the load vector f, and solves\n"
                                      "K u = f with a Conjugate Gradient (CG) iterative solver.");
    cls.def(nb::init<>());
    // max_iterations goes through a U64 setter, while tolerance is a plain double field.
    cls.def_prop_rw(
        "max_iterations", [](const fem::Solver& s) { return s.max_iterations; },
        [](fem::Solver& s, U64 v) { s.max_iterations = v; }, "Maximum number of CG iterations.");
    cls.def_rw("tolerance", &fem::Solver::tolerance, "CG convergence tolerance on the absolute residual norm.");
    // Brace initialisation takes max_iterations then tolerance, in the Solver field order. U64
    // converts to the integer field.
    cls.def_static(
        "with_settings", [](U64 max_iterations, double tolerance) { return fem::Solver{max_iterations, tolerance}; },
        nb::arg("max_iterations"), nb::arg("tolerance"), "Solver with the given iteration limit and tolerance.");
    // solve takes the mesh by reference. The solver's own settings are read at call time, so
    // changing them between calls affects later solves.
    cls.def("solve", &fem::Solver::solve, nb::arg("mesh"),
            "Solve K u = f for the mesh; None when it has no nodes or no elements.");
}

void bind_modal(nb::module_& m) {
    auto res = add_class<fem::ModalAnalysisResult>(m, "ModalAnalysisResult", "Result of a modal analysis.");
    // no_constructor is applied here too; results come from ModalAnalyzer.analyze.
    no_constructor(res);
    res.def_prop_ro(
        "natural_frequencies", [](const fem::ModalAnalysisResult& r) { return r.natural_frequencies; },
        "Natural frequencies in rad/s, in extraction order (highest first).");
    // num_modes is a read-only property backed by a member function of the result. It is separate
    // from the analyzer's num_modes setting.
    res.def_prop_ro("num_modes", &fem::ModalAnalysisResult::num_modes, "Number of extracted modes.");
    res.def(
        "frequency_hz", [](const fem::ModalAnalysisResult& r, U64 i) { return r.frequency_hz(i); }, nb::arg("i"),
        "Frequency of mode i in Hz, or None.");
    res.def(
        "period_s", [](const fem::ModalAnalysisResult& r, U64 i) { return r.period_s(i); }, nb::arg("i"),
        "Period of mode i in seconds, or None (also for a zero frequency).");
    // mode_shape in C++ returns a pointer into the result, which is null when i is out of range.
    // The lambda turns null into None and otherwise dereferences it into an optional vector, so
    // Python receives a list of values rather than a reference into the result.
    res.def(
        "mode_shape",
        [](const fem::ModalAnalysisResult& r, U64 i) -> std::optional<std::vector<double>> {
            const std::vector<double>* s = r.mode_shape(i);
            if (!s) return std::nullopt;
            return *s;
        },
        nb::arg("i"), "Unit-norm shape of mode i in DOF order, or None.");

    auto cls = add_class<fem::ModalAnalyzer>(
        m, "ModalAnalyzer",
        "Simple power-iteration modal analyzer (extracts the dominant modes of K).\n"
        "\n"
        "A proof of concept: solves K \u03c6 = \u03c9\u00b2 M \u03c6 with M = I by power\n"
        "iteration with deflation, so the modes of largest \u03c9 come first.\n"
        "Constrained DOFs are removed from the problem and are 0 in every shape.\n"
        "Material densities are not used: the frequencies are the square roots of the\n"
        "eigenvalues of K alone.");
    cls.def(
        "__init__",
        [](fem::ModalAnalyzer* self, U64 num_modes) {
            // The analyzer is default-constructed so that max_iter and tolerance keep their
            // defaults. Only num_modes comes from the argument, and the finished value is then
            // copied into self.
            fem::ModalAnalyzer a;
            a.num_modes = num_modes;
            new (self) fem::ModalAnalyzer{a};
        },
        nb::arg("num_modes"));
    cls.def_prop_rw(
        "num_modes", [](const fem::ModalAnalyzer& a) { return a.num_modes; },
        [](fem::ModalAnalyzer& a, U64 v) { a.num_modes = v; }, "Number of modes to extract.");
    cls.def_prop_rw(
        "max_iter", [](const fem::ModalAnalyzer& a) { return a.max_iter; },
        [](fem::ModalAnalyzer& a, U64 v) { a.max_iter = v; }, "Maximum power-iteration steps per mode.");
    // tolerance is compared against the change of the eigenvalue estimate between power-iteration
    // steps, as the docstring states.
    cls.def_rw("tolerance", &fem::ModalAnalyzer::tolerance,
               "Convergence tolerance on the change of the eigenvalue estimate.");
    cls.def("analyze", &fem::ModalAnalyzer::analyze, nb::arg("mesh"),
            "Extract the modes of the mesh; None when it has no nodes or no elements.");
}

}  // namespace

void register_fem_module(nb::module_& m) {
    // All classes are bound into a new submodule "fem", which is attached to m only after every
    // class has been added.
    nb::module_ sub = new_submodule("fem");
    // Binding order places each class before the classes whose methods take or return it:
    // Material, Node and Element before Mesh, and SolveResult before Solver.
    bind_material(sub);
    bind_node(sub);
    bind_element(sub);
    bind_dirichlet_bc(sub);
    bind_nodal_force(sub);
    bind_mesh(sub);
    bind_solve_result(sub);
    bind_solver(sub);
    bind_modal(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
