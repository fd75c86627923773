#include "core/fem/truss.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"

namespace quorvindel::fem {

namespace {

constexpr double kClosedDiagonal = 1e20;

struct Entry {
    std::size_t col;
    double val;
};
using Row = std::vector<Entry>;

}  // namespace

TrussAssembly::TrussAssembly(std::uint64_t n_nodes)
    : n_nodes_(n_nodes), n_dofs_(num::checked_product({n_nodes, 3}, "n_nodes")) {
    // forces, displacements, two flag vectors and the diagonal of the stiffness
    num::check_alloc(n_dofs_, 4 * sizeof(double) + 2);
    forces_.assign(n_dofs_, 0.0);
    displacements_.assign(n_dofs_, 0.0);
    is_fixed_.assign(n_dofs_, 0);
}

void TrussAssembly::add_bar_element(std::uint64_t node_a, std::uint64_t node_b, double ea, double length) {
    elements_.push_back({{node_a, node_b}, ea, length});
    assembled_ = false;
}

void TrussAssembly::fix_dof(std::uint64_t dof) {
    if (dof >= n_dofs_ || is_fixed_[dof]) return;
    is_fixed_[dof] = 1;
    fixed_dofs_.push_back(dof);
    // The stiffness must be rebuilt for the new condition to count.
    assembled_ = false;
}

void TrussAssembly::apply_force(std::uint64_t dof, double force) {
    if (dof < n_dofs_) forces_[dof] += force;
}

void TrussAssembly::assemble() {
    const std::size_t n = n_dofs_;
    // Structure: every diagonal plus the four entries of each bar whose
    // nodes both exist.
    std::vector<std::size_t> count(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) count[i + 1] = 1;
    for (const BarElement& b : elements_) {
        if (b.nodes[0] >= n_nodes_ || b.nodes[1] >= n_nodes_) continue;
        count[3 * b.nodes[0] + 1] += 1;
        count[3 * b.nodes[1] + 1] += 1;
    }
    for (std::size_t i = 0; i < n; ++i) count[i + 1] += count[i];
    std::vector<std::size_t> cols(count[n]);
    std::vector<std::size_t> fill(count.begin(), count.end() - 1);
    for (std::size_t i = 0; i < n; ++i) cols[fill[i]++] = i;
    for (const BarElement& b : elements_) {
        if (b.nodes[0] >= n_nodes_ || b.nodes[1] >= n_nodes_) continue;
        const std::size_t a = 3 * b.nodes[0], c = 3 * b.nodes[1];
        cols[fill[a]++] = c;
        cols[fill[c]++] = a;
    }
    row_start_.assign(n + 1, 0);
    cols_.clear();
    cols_.reserve(cols.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto first = cols.begin() + static_cast<std::ptrdiff_t>(count[i]);
        auto last = cols.begin() + static_cast<std::ptrdiff_t>(count[i + 1]);
        std::sort(first, last);
        last = std::unique(first, last);
        row_start_[i] = cols_.size();
        cols_.insert(cols_.end(), first, last);
    }
    row_start_[n] = cols_.size();
    vals_.assign(cols_.size(), 0.0);

    auto at = [&](std::size_t row, std::size_t col) -> double& {
        const auto first = cols_.begin() + static_cast<std::ptrdiff_t>(row_start_[row]);
        const auto last = cols_.begin() + static_cast<std::ptrdiff_t>(row_start_[row + 1]);
        return vals_[static_cast<std::size_t>(std::lower_bound(first, last, col) - cols_.begin())];
    };

    for (const BarElement& b : elements_) {
        if (b.nodes[0] >= n_nodes_ || b.nodes[1] >= n_nodes_) continue;
        const double k = b.length > 1e-15 ? b.ea / b.length : 0.0;
        const std::size_t a = 3 * b.nodes[0], c = 3 * b.nodes[1];
        at(a, a) += k;
        at(a, c) -= k;
        at(c, a) -= k;
        at(c, c) += k;
    }

    zero_load_.assign(n, 0);
    // Close every DOF that no bar stiffens (all second and third DOFs too).
    for (std::size_t i = 0; i < n; ++i) {
        double& d = at(i, i);
        if (std::abs(d) < 1e-30) {
            d = kClosedDiagonal;
            zero_load_[i] = 1;
        }
    }
    // Fixed DOFs: the row becomes the 1e20 diagonal; the column is kept.
    for (std::uint64_t c : fixed_dofs_) {
        for (std::size_t q = row_start_[c]; q < row_start_[c + 1]; ++q) vals_[q] = 0.0;
        at(c, c) = kClosedDiagonal;
        zero_load_[c] = 1;
    }
    assembled_ = true;
}

bool TrussAssembly::solve() {
    if (!assembled_) assemble();
    const std::size_t n = n_dofs_;
    if (n == 0) return false;

    // Working copy of the augmented system. A row stores only entries at or
    // right of the current column: entries left of it are elimination
    // residues that the dense algorithm never reads again.
    std::vector<Row> rows(n);
    std::vector<double> rhs(n);
    std::vector<std::vector<std::size_t>> col_rows(n);  // rows with an entry in a column
    for (std::size_t i = 0; i < n; ++i) {
        rows[i].reserve(row_start_[i + 1] - row_start_[i]);
        for (std::size_t q = row_start_[i]; q < row_start_[i + 1]; ++q) {
            rows[i].push_back({cols_[q], vals_[q]});
            col_rows[cols_[q]].push_back(i);
        }
        rhs[i] = zero_load_[i] ? 0.0 : forces_[i];
    }
    std::vector<std::size_t> row_at(n), pos_of(n);  // position <-> row id
    for (std::size_t i = 0; i < n; ++i) row_at[i] = pos_of[i] = i;

    // Ctrl-C ends the solve between two row updates; the displacements are
    // then those of the last finished solve.
    Row merged;
    for (std::size_t col = 0; col < n; ++col) {
        poll_interrupt(col_rows[col].size() + 1);
        // Pivot: largest |M[r][col]| over positions r ≥ col; a later position
        // wins only when strictly larger, so the lowest of equal maxima is kept
        // and a NaN candidate never replaces.
        auto lead = [&](std::size_t row) {
            const Row& r = rows[row];
            return (!r.empty() && r.front().col == col) ? std::abs(r.front().val) : 0.0;
        };
        std::size_t best_pos = col;
        double best = lead(row_at[col]);
        for (std::size_t row : col_rows[col]) {
            const std::size_t p = pos_of[row];
            if (p <= col) continue;
            const double v = lead(row);
            if (v > best || (v == best && p < best_pos)) {
                best = v;
                best_pos = p;
            }
        }
        if (best < 1e-15) return false;
        if (best_pos != col) {
            std::swap(row_at[col], row_at[best_pos]);
            pos_of[row_at[col]] = col;
            pos_of[row_at[best_pos]] = best_pos;
        }

        const std::size_t prow = row_at[col];
        const Row& pivot = rows[prow];
        const double pv = pivot.front().val;
        for (std::size_t row : col_rows[col]) {
            if (pos_of[row] <= col) continue;
            poll_interrupt(rows[row].size() + pivot.size());
            Row& r = rows[row];
            const double factor = r.front().val / pv;
            // Row r minus factor × pivot row over the columns right of col.
            merged.clear();
            std::size_t a = 1, b = 1;
            while (a < r.size() || b < pivot.size()) {
                if (b == pivot.size() || (a < r.size() && r[a].col < pivot[b].col)) {
                    merged.push_back(r[a++]);
                } else if (a == r.size() || pivot[b].col < r[a].col) {
                    merged.push_back({pivot[b].col, 0.0 - pivot[b].val * factor});
                    col_rows[pivot[b].col].push_back(row);
                    ++b;
                } else {
                    merged.push_back({r[a].col, r[a].val - pivot[b].val * factor});
                    ++a;
                    ++b;
                }
            }
            r.swap(merged);
            rhs[row] -= rhs[prow] * factor;
        }
        std::vector<std::size_t>().swap(col_rows[col]);
    }

    std::vector<double> u(n, 0.0);
    for (std::size_t i = n; i-- > 0;) {
        const Row& r = rows[row_at[i]];
        double sum = 0.0;
        for (std::size_t q = 1; q < r.size(); ++q) sum += r[q].val * u[r[q].col];
        u[i] = (rhs[row_at[i]] - sum) / r.front().val;
    }
    displacements_ = std::move(u);
    return true;
}

double TrussAssembly::displacement(std::uint64_t dof) const { return dof < n_dofs_ ? displacements_[dof] : 0.0; }

std::optional<double> TrussAssembly::element_force(std::uint64_t elem_idx) const {
    if (elem_idx >= elements_.size()) return std::nullopt;
    const BarElement& b = elements_[elem_idx];
    if (b.length < 1e-15) return 0.0;
    auto u_at = [&](std::uint64_t node) { return node < n_nodes_ ? displacements_[3 * node] : 0.0; };
    return b.ea / b.length * (u_at(b.nodes[1]) - u_at(b.nodes[0]));
}

}  // namespace quorvindel::fem
