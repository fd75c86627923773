// Plane-stress finite-element model: linear elastic materials, nodes,
// constant-strain triangles, fixed-displacement conditions, nodal forces and
// the mesh that holds them.
//
// DOF numbering: node i owns global DOF 2·i (x) and 2·i + 1 (y).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvindel::fem {

struct Material {
    double young_modulus = 0.0;  // E (Pa)
    double poisson_ratio = 0.0;  // ν
    double density = 0.0;        // ρ (kg/m³), carried but read by no solver

    static Material steel() { return {2.0e11, 0.3, 7850.0}; }
    static Material aluminum() { return {7.0e10, 0.33, 2700.0}; }
    static Material rubber() { return {1.0e7, 0.49, 1100.0}; }
    static Material concrete() { return {3.0e10, 0.2, 2400.0}; }

    // Row-major plane-stress D: with c = E/(1 − ν²),
    // [[c, νc, 0], [νc, c, 0], [0, 0, (1 − ν)c/2]].
    std::array<double, 9> plane_stress_d() const;
};

struct Node {
    double x = 0.0;
    double y = 0.0;
};

struct Element {
    std::array<std::uint64_t, 3> nodes{};
    std::uint64_t material_id = 0;
    double thickness = 1.0;
};

struct DirichletBC {
    std::uint64_t node = 0;
    std::uint64_t dof = 0;  // 0 = x, 1 = y
    double value = 0.0;

    static DirichletBC fix_x(std::uint64_t node) { return {node, 0, 0.0}; }
    static DirichletBC fix_y(std::uint64_t node) { return {node, 1, 0.0}; }
};

struct NodalForce {
    std::uint64_t node = 0;
    double fx = 0.0;
    double fy = 0.0;
};

// Signed area of the triangle (x0, y0), (x1, y1), (x2, y2); positive when
// counter-clockwise.
inline double signed_area(const Node& a, const Node& b, const Node& c) {
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Entries are stored unchecked; indices are checked where they are read
// (the geometry queries here, the solvers), which raise std::invalid_argument.
class Mesh {
public:
    Mesh() : materials_{Material::steel()} {}

    std::uint64_t add_node(double x, double y);
    std::uint64_t add_material(const Material& m);
    std::uint64_t add_element(std::uint64_t n0, std::uint64_t n1, std::uint64_t n2);
    std::uint64_t add_element_with_material(std::uint64_t n0, std::uint64_t n1, std::uint64_t n2,
                                            std::uint64_t material_id, double thickness);
    void add_dirichlet_bc(const DirichletBC& bc);
    void pin_node(std::uint64_t node);
    void apply_nodal_force(std::uint64_t node, double fx, double fy);

    std::uint64_t num_nodes() const { return nodes_.size(); }
    std::uint64_t num_elements() const { return elements_.size(); }
    std::uint64_t num_dofs() const { return 2 * static_cast<std::uint64_t>(nodes_.size()); }

    double element_area(std::uint64_t e) const;
    double total_area() const;
    std::optional<std::array<double, 2>> element_centroid(std::uint64_t e) const;
    std::optional<std::array<double, 4>> bounding_box() const;  // xmin, ymin, xmax, ymax
    std::optional<std::uint64_t> closest_node(double px, double py) const;
    std::vector<std::uint64_t> left_boundary_nodes(double tol) const;
    std::vector<std::uint64_t> right_boundary_nodes(double tol) const;
    void pin_left_boundary(double tol);

    // Structured mesh of the rectangle origin (domain[0], domain[1]), size
    // (domain[2], domain[3]) with grid[0] × grid[1] cells, two counter-clockwise
    // triangles per cell. Short lists fall back to the unit square and a 1 × 1
    // grid. Returns the number of nodes added.
    std::uint64_t build_rectangle(const std::vector<double>& domain, const std::vector<std::uint64_t>& grid,
                                  std::uint64_t material_id, double thickness);

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Element>& elements() const { return elements_; }
    const std::vector<Material>& materials() const { return materials_; }
    const std::vector<DirichletBC>& dirichlet_bcs() const { return dirichlet_bcs_; }
    const std::vector<NodalForce>& nodal_forces() const { return nodal_forces_; }

    // The material an element uses: its own when the index exists, else
    // material 0.
    const Material& element_material(const Element& el) const;

    // std::invalid_argument when an element names a node that does not exist.
    void check_element_nodes() const;
    // std::invalid_argument when a condition on an existing node names a DOF
    // other than 0 or 1 (it would reach another node's DOF or past the last).
    void check_dirichlet_dofs() const;

private:
    void check_element(std::uint64_t e) const;

    std::vector<Node> nodes_;
    std::vector<Element> elements_;
    std::vector<Material> materials_;
    std::vector<DirichletBC> dirichlet_bcs_;
    std::vector<NodalForce> nodal_forces_;
};

}  // namespace quorvindel::fem
