// Bar (truss) assembly with three DOFs per node (node·3 + direction). A bar
// acts between the first DOFs of its two nodes as EA/L·[[1, −1], [−1, 1]];
// fixed DOFs and DOFs without stiffness are closed by a 1e20 diagonal; the
// system is solved by Gaussian elimination with partial pivoting.
//
// The stiffness is kept in compressed sparse rows and eliminated sparsely.
// Pivot choice (largest magnitude, first of equal maxima in row order), row
// swaps and every arithmetic step follow the dense elimination of the full
// augmented matrix; the skipped work only ever subtracts exact zeros, so for
// finite inputs the displacements are bit-for-bit the dense ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvindel::fem {

struct BarElement {
    std::array<std::uint64_t, 2> nodes{};
    double ea = 0.0;      // Young's modulus × cross-section area
    double length = 0.0;  // undeformed length
};

class TrussAssembly {
public:
    // std::length_error / std::bad_alloc when 3·n_nodes DOFs cannot be held.
    explicit TrussAssembly(std::uint64_t n_nodes);

    void add_bar_element(std::uint64_t node_a, std::uint64_t node_b, double ea, double length);
    // Adds dof to the fixed set (once); an index at or beyond n_dofs is ignored.
    void fix_dof(std::uint64_t dof);
    // Accumulates a force; an index at or beyond n_dofs is ignored.
    void apply_force(std::uint64_t dof, double force);
    void assemble();
    // False when there are no DOFs or a pivot falls below 1e-15 (singular);
    // the displacements then keep their previous values.
    bool solve();

    double displacement(std::uint64_t dof) const;
    const std::vector<double>& all_displacements() const { return displacements_; }
    std::optional<double> element_force(std::uint64_t elem_idx) const;

    std::uint64_t n_dofs() const { return n_dofs_; }
    const std::vector<BarElement>& elements() const { return elements_; }
    const std::vector<double>& forces() const { return forces_; }

private:
    std::uint64_t n_nodes_;
    std::uint64_t n_dofs_;
    std::vector<BarElement> elements_;
    std::vector<double> forces_;
    std::vector<std::uint64_t> fixed_dofs_;
    std::vector<unsigned char> is_fixed_;
    // Stiffness as last assembled, CSR with ascending columns.
    std::vector<std::size_t> row_start_;
    std::vector<std::size_t> cols_;
    std::vector<double> vals_;
    // DOFs whose load is dropped at solve time (closed or fixed at assembly).
    std::vector<unsigned char> zero_load_;
    std::vector<double> displacements_;
    bool assembled_ = false;
};

}  // namespace quorvindel::fem
