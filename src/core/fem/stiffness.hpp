// Constant-strain-triangle stiffness and the global stiffness matrix in
// compressed sparse rows.
//
// The global matrix keeps, per row, every column that an element couples to
// it (plus the node's own 2 × 2 block), in ascending order. Entries are summed
// element by element in list order, as a dense (2N)² assembly would sum them,
// and the product skips only entries that are exactly zero in the dense form,
// so for finite vectors y = K·p is bit-for-bit the dense row-by-row sum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fem/model.hpp"

namespace quorvindel::fem {

using ElementMatrix = std::array<std::array<double, 6>, 6>;

// k = t·|A|·Bᵀ·D·B in the DOF order (ux0, uy0, ux1, uy1, ux2, uy2); the zero
// matrix when |A| < 1e-15. Node indices must be valid.
ElementMatrix element_stiffness(const Mesh& mesh, const Element& el, const Material& mat);

struct CsrMatrix {
    std::size_t n = 0;                   // rows = columns
    std::vector<std::size_t> row_start;  // n + 1 offsets into cols/vals
    std::vector<std::uint32_t> cols;     // ascending within a row
    std::vector<double> vals;

    // Position of (row, col) in vals; the entry must exist in the structure.
    std::size_t find(std::size_t row, std::size_t col) const;
    // y[i] = Σ K[i][j]·p[j] over the row's entries in ascending column order.
    void multiply(const double* p, double* y) const;
    // The same product for a matrix whose rows 2a and 2a + 1 hold the same
    // columns (as assemble_stiffness builds it), reading each p[j] once for
    // both rows; returns p·y summed in index order.
    double multiply_paired(const double* p, double* y) const;
};

// The assembled global stiffness of a mesh (no conditions applied). Element
// node indices must have been checked.
CsrMatrix assemble_stiffness(const Mesh& mesh);

}  // namespace quorvindel::fem
