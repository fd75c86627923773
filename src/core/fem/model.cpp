/*
 * Stores a 2D triangle mesh: nodes, materials, elements with a material id and thickness,
 * Dirichlet conditions and nodal forces, each in its own vector and addressed by the index its
 * adder returns. Adders do not validate indices; check_element_nodes and check_dirichlet_dofs
 * throw std::invalid_argument for bad references, and analyze calls them before assembling.
 * Geometric queries read nodes and elements, and build_rectangle appends a structured grid of two
 * triangles per cell.
 */
#include "core/fem/model.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/numeric.hpp"

namespace quorvindel::fem {

std::array<double, 9> Material::plane_stress_d() const {
    const double nu = poisson_ratio;
    const double c = young_modulus / (1.0 - nu * nu);
    // Row-major 3×3 plane-stress matrix c·[[1, ν, 0], [ν, 1, 0], [0, 0, (1 − ν)/2]]; E 200 and ν
    // 0.25 give c ≈ 213.3, off-diagonal ≈ 53.3 and shear 80.
    return {c, nu * c, 0.0, nu * c, c, 0.0, 0.0, 0.0, (1.0 - nu) * c * 0.5};
}

std::uint64_t Mesh::add_node(double x, double y) {
    nodes_.push_back({x, y});
    return nodes_.size() - 1;
}

std::uint64_t Mesh::add_material(const Material& m) {
    materials_.push_back(m);
    return materials_.size() - 1;
}

std::uint64_t Mesh::add_element(std::uint64_t n0, std::uint64_t n1, std::uint64_t n2) {
    // Defaults to material 0 with thickness 1.
    return add_element_with_material(n0, n1, n2, 0, 1.0);
}

std::uint64_t Mesh::add_element_with_material(std::uint64_t n0, std::uint64_t n1, std::uint64_t n2,
                                              std::uint64_t material_id, double thickness) {
    // Node indices and material id are stored unchecked.
    elements_.push_back({{n0, n1, n2}, material_id, thickness});
    return elements_.size() - 1;
}

void Mesh::add_dirichlet_bc(const DirichletBC& bc) { dirichlet_bcs_.push_back(bc); }

void Mesh::pin_node(std::uint64_t node) {
    // Appends both conditions without looking for existing ones, so pinning twice leaves
    // duplicates.
    dirichlet_bcs_.reserve(dirichlet_bcs_.size() + 2);
    dirichlet_bcs_.push_back(DirichletBC::fix_x(node));
    dirichlet_bcs_.push_back(DirichletBC::fix_y(node));
}

void Mesh::apply_nodal_force(std::uint64_t node, double fx, double fy) { nodal_forces_.push_back({node, fx, fy}); }

const Material& Mesh::element_material(const Element& el) const {
    // An unknown material id falls back to material 0, so at least one material must have been
    // added.
    return el.material_id < materials_.size() ? materials_[el.material_id] : materials_[0];
}

void Mesh::check_element(std::uint64_t e) const {
    // e is not range-checked here; callers pass indices below the element count.
    const Element& el = elements_[e];
    for (std::uint64_t n : el.nodes)
        if (n >= nodes_.size())
            throw std::invalid_argument("element " + std::to_string(e) + " names node " + std::to_string(n) +
                                        ", but the mesh has " + std::to_string(nodes_.size()) + " nodes");
}

void Mesh::check_element_nodes() const {
    for (std::uint64_t e = 0; e < elements_.size(); ++e) check_element(e);
}

void Mesh::check_dirichlet_dofs() const {
    for (std::uint64_t i = 0; i < dirichlet_bcs_.size(); ++i) {
        const DirichletBC& bc = dirichlet_bcs_[i];
        // Conditions on nonexistent nodes pass; analyze later skips them.
        if (bc.node < nodes_.size() && bc.dof > 1)
            throw std::invalid_argument("Dirichlet condition " + std::to_string(i) + " on node " +
                                        std::to_string(bc.node) + " has dof " + std::to_string(bc.dof) +
                                        "; dof must be 0 (x) or 1 (y)");
    }
}

double Mesh::element_area(std::uint64_t e) const {
    if (e >= elements_.size())
        throw std::invalid_argument("element index " + std::to_string(e) + " is out of range for a mesh of " +
                                    std::to_string(elements_.size()) + " elements");
    check_element(e);
    const auto& n = elements_[e].nodes;
    // Signed by node order; total_area sums absolute values, so mixed winding does not cancel.
    return signed_area(nodes_[n[0]], nodes_[n[1]], nodes_[n[2]]);
}

double Mesh::total_area() const {
    check_element_nodes();
    double sum = 0.0;
    for (const Element& el : elements_)
        sum += std::abs(signed_area(nodes_[el.nodes[0]], nodes_[el.nodes[1]], nodes_[el.nodes[2]]));
    return sum;
}

std::optional<std::array<double, 2>> Mesh::element_centroid(std::uint64_t e) const {
    // An out-of-range element yields nothing, but an element naming a missing node throws.
    if (e >= elements_.size()) return std::nullopt;
    check_element(e);
    const auto& n = elements_[e].nodes;
    const Node& a = nodes_[n[0]];
    const Node& b = nodes_[n[1]];
    const Node& c = nodes_[n[2]];
    return std::array<double, 2>{(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0};
}

std::optional<std::array<double, 4>> Mesh::bounding_box() const {
    if (nodes_.empty()) return std::nullopt;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Layout [min x, min y, max x, max y], starting from ±infinity so the first node sets every
    // bound.
    std::array<double, 4> box{inf, inf, -inf, -inf};
    for (const Node& n : nodes_) {
        box[0] = num::min_ignore_nan(box[0], n.x);
        box[1] = num::min_ignore_nan(box[1], n.y);
        box[2] = num::max_ignore_nan(box[2], n.x);
        box[3] = num::max_ignore_nan(box[3], n.y);
    }
    return box;
}

std::optional<std::uint64_t> Mesh::closest_node(double px, double py) const {
    if (nodes_.empty()) return std::nullopt;
    auto dist2 = [&](const Node& n) {
        const double dx = px - n.x;
        const double dy = py - n.y;
        return dx * dx + dy * dy;
    };
    std::uint64_t best = 0;
    // Squared distances rank the same as distances, so no square root is taken.
    double best_d = dist2(nodes_[0]);
    for (std::uint64_t i = 1; i < nodes_.size(); ++i) {
        const double d = dist2(nodes_[i]);
        // Replace only on strictly greater candidate distance: ties keep the
        // lower index and a NaN on either side never replaces.
        if (best_d > d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

std::vector<std::uint64_t> Mesh::left_boundary_nodes(double tol) const {
    std::vector<std::uint64_t> out;
    const auto box = bounding_box();
    if (!box) return out;
    // Selects nodes with x ≤ min x + tol: min x 0 and tol 1e-6 keep x up to 1e-6; a negative tol
    // selects none.
    const double limit = (*box)[0] + tol;
    for (std::uint64_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].x <= limit) out.push_back(i);
    return out;
}

std::vector<std::uint64_t> Mesh::right_boundary_nodes(double tol) const {
    std::vector<std::uint64_t> out;
    const auto box = bounding_box();
    if (!box) return out;
    // Mirror of the left test: x ≥ max x − tol.
    const double limit = (*box)[2] - tol;
    for (std::uint64_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].x >= limit) out.push_back(i);
    return out;
}

void Mesh::pin_left_boundary(double tol) {
    // Each selected node gets two conditions through pin_node.
    for (std::uint64_t n : left_boundary_nodes(tol)) pin_node(n);
}

std::uint64_t Mesh::build_rectangle(const std::vector<double>& domain, const std::vector<std::uint64_t>& grid,
                                    std::uint64_t material_id, double thickness) {
    // Fewer than four domain values mean the unit square at the origin; fewer than two grid values
    // mean one cell.
    double ox = 0.0, oy = 0.0, lx = 1.0, ly = 1.0;
    if (domain.size() >= 4) {
        ox = domain[0];
        oy = domain[1];
        lx = domain[2];
        ly = domain[3];
    }
    std::uint64_t nx = 1, ny = 1;
    if (grid.size() >= 2) {
        nx = grid[0];
        ny = grid[1];
    }
    // Sizes are checked before anything is appended.
    constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
    // nx + 1 or ny + 1 would wrap to 0 at the maximum.
    if (nx == u64_max || ny == u64_max) throw std::length_error("grid is too large");
    const std::uint64_t row = nx + 1;
    const std::uint64_t added = num::checked_product({row, ny + 1}, "grid");
    // Elements exist only when both counts are positive; nx or ny of 0 adds nodes only.
    const std::uint64_t new_elements = (nx > 0 && ny > 0) ? num::checked_product({nx, ny, 2}, "grid") : 0;
    // Keeps nodes_.size() + added from overflowing.
    if (added > u64_max - nodes_.size()) throw std::length_error("grid is too large");
    num::check_alloc(nodes_.size() + added, sizeof(Node));
    num::check_alloc(elements_.size() + new_elements, sizeof(Element));
    nodes_.reserve(nodes_.size() + added);
    elements_.reserve(elements_.size() + new_elements);

    const std::uint64_t base = nodes_.size();
    const double dx = lx / static_cast<double>(nx);
    const double dy = ly / static_cast<double>(ny);
    // Row-major numbering from base: node (i, j) is base + j·(nx + 1) + i.
    for (std::uint64_t j = 0; j <= ny; ++j)
        for (std::uint64_t i = 0; i <= nx; ++i)
            nodes_.push_back({dx * static_cast<double>(i) + ox, dy * static_cast<double>(j) + oy});
    if (nx > 0 && ny > 0) {
        for (std::uint64_t j = 0; j < ny; ++j)
            for (std::uint64_t i = 0; i < nx; ++i) {
                const std::uint64_t bl = base + j * row + i;
                const std::uint64_t br = bl + 1;
                const std::uint64_t tl = bl + nx + 1;
                const std::uint64_t tr = bl + nx + 2;
                elements_.push_back({{bl, br, tr}, material_id, thickness});
                // Each cell is split along bl–tr; for nx 2, ny 1 from base 0, cell (0, 0) has bl
                // 0, br 1, tl 3, tr 4, giving triangles (0, 1, 4) and (0, 4, 3).
                elements_.push_back({{bl, tr, tl}, material_id, thickness});
            }
    }
    // Count of nodes appended, (nx + 1)(ny + 1): 6 for the 2×1 grid, which also gets 4 elements.
    return added;
}

}  // namespace quorvindel::fem
