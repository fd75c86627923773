/*
 * Builds constant-strain-triangle stiffness matrices and sums them into a compressed-sparse-row
 * global matrix. assemble_stiffness first derives each node's sorted, deduplicated neighbour set
 * and lays out two identical column lists per node. It then scatters every element matrix into
 * place through find. multiply and multiply_paired compute K·p over that layout; the paired form
 * relies on rows 2a and 2a + 1 being adjacent with equal columns.
 */
#include "core/fem/stiffness.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/numeric.hpp"

namespace quorvindel::fem {

ElementMatrix element_stiffness(const Mesh& mesh, const Element& el, const Material& mat) {
    ElementMatrix k{};
    const auto& nodes = mesh.nodes();
    const Node& p0 = nodes[el.nodes[0]];
    const Node& p1 = nodes[el.nodes[1]];
    const Node& p2 = nodes[el.nodes[2]];
    const double area = signed_area(p0, p1, p2);
    // A degenerate triangle contributes nothing, so its DOFs get stiffness only from other
    // elements or a penalty.
    if (std::abs(area) < 1e-15) return k;

    // Shape-function derivatives of the linear triangle.
    const double b[3] = {p1.y - p2.y, p2.y - p0.y, p0.y - p1.y};
    const double c[3] = {p2.x - p1.x, p0.x - p2.x, p1.x - p0.x};
    const double two_a = 2.0 * area;
    // B maps (ux0, uy0, …, uy2) to (εxx, εyy, γxy); it is constant over the triangle, so the
    // integral is just t·|A| times Bᵀ·D·B.
    double bm[3][6] = {};
    for (int i = 0; i < 3; ++i) {
        bm[0][2 * i] = b[i] / two_a;
        bm[1][2 * i + 1] = c[i] / two_a;
        bm[2][2 * i] = c[i] / two_a;
        bm[2][2 * i + 1] = b[i] / two_a;
    }
    const std::array<double, 9> d = mat.plane_stress_d();

    double db[3][6];
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 6; ++j) {
            double s = 0.0;
            for (int q = 0; q < 3; ++q) s += d[3 * r + q] * bm[q][j];
            db[r][j] = s;
        }
    const double factor = el.thickness * std::abs(area);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double s = 0.0;
            for (int r = 0; r < 3; ++r) s += bm[r][i] * db[r][j];
            k[i][j] = factor * s;
        }
    return k;
}

std::size_t CsrMatrix::find(std::size_t row, std::size_t col) const {
    const auto first = cols.begin() + static_cast<std::ptrdiff_t>(row_start[row]);
    const auto last = cols.begin() + static_cast<std::ptrdiff_t>(row_start[row + 1]);
    // The binary search relies on ascending columns; for a column missing from the row it would
    // yield the next larger column's slot or the row end.
    const auto it = std::lower_bound(first, last, static_cast<std::uint32_t>(col));
    return static_cast<std::size_t>(it - cols.begin());
}

void CsrMatrix::multiply(const double* p, double* y) const {
    const std::size_t* rs = row_start.data();
    const std::uint32_t* cj = cols.data();
    const double* v = vals.data();
    for (std::size_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (std::size_t k = rs[i], end = rs[i + 1]; k < end; ++k) s += v[k] * p[cj[k]];
        y[i] = s;
    }
}

double CsrMatrix::multiply_paired(const double* p, double* y) const {
    const std::size_t* rs = row_start.data();
    const std::uint32_t* cj = cols.data();
    const double* v = vals.data();
    double py = 0.0;
    // n is even for matrices from assemble_stiffness, which lays out two rows per node.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const std::size_t first = rs[i];
        const std::size_t len = rs[i + 1] - first;
        const double* v0 = v + first;
        // Row i + 1 starts where row i ends with the same length and columns, so its values sit
        // len entries later and each p[c[q]] feeds both sums.
        const double* v1 = v0 + len;
        const std::uint32_t* c = cj + first;
        double s0 = 0.0, s1 = 0.0;
        for (std::size_t q = 0; q < len; ++q) {
            const double pj = p[c[q]];
            s0 += v0[q] * pj;
            s1 += v1[q] * pj;
        }
        y[i] = s0;
        y[i + 1] = s1;
        // py sums p[0]·y[0], p[1]·y[1], … in index order, the same order a separate dot product
        // would use.
        py += p[i] * s0;
        py += p[i + 1] * s1;
    }
    return py;
}

CsrMatrix assemble_stiffness(const Mesh& mesh) {
    const auto& elements = mesh.elements();
    const std::size_t n_nodes = mesh.nodes().size();
    const std::size_t n = num::checked_product({n_nodes, 2}, "mesh");
    // Column indices are 32-bit, so 2N must fit in uint32_t.
    if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("mesh has too many degrees of freedom");

    // Node adjacency: each node couples to itself and to every node that
    // shares an element with it. Counted first, then filled, sorted, deduplicated.
    std::vector<std::size_t> adj_start(n_nodes + 1, 0);
    for (const Element& el : elements)
        for (std::uint64_t a : el.nodes) adj_start[a + 1] += 3;
    // The + 1 reserves the self entry: a node in two triangles gets 1 + 3 + 3 = 7 slots before
    // deduplication.
    for (std::size_t i = 0; i < n_nodes; ++i) adj_start[i + 1] += adj_start[i] + 1;
    std::vector<std::uint32_t> adj(adj_start[n_nodes]);
    std::vector<std::size_t> fill(adj_start.begin(), adj_start.end() - 1);
    for (std::size_t i = 0; i < n_nodes; ++i) adj[fill[i]++] = static_cast<std::uint32_t>(i);
    for (const Element& el : elements)
        for (std::uint64_t a : el.nodes)
            for (std::uint64_t b : el.nodes) adj[fill[a]++] = static_cast<std::uint32_t>(b);

    std::vector<std::size_t> degree(n_nodes);
    std::size_t total = 0;
    for (std::size_t i = 0; i < n_nodes; ++i) {
        auto first = adj.begin() + static_cast<std::ptrdiff_t>(adj_start[i]);
        auto last = adj.begin() + static_cast<std::ptrdiff_t>(adj_start[i + 1]);
        std::sort(first, last);
        // unique leaves leftovers past degree[i]; only the first degree[i] slots are read later.
        degree[i] = static_cast<std::size_t>(std::unique(first, last) - first);
        total += 2 * 2 * degree[i];
    }

    CsrMatrix k;
    k.n = n;
    k.row_start.resize(n + 1);
    num::check_alloc(total, sizeof(double) + sizeof(std::uint32_t));
    k.cols.resize(total);
    k.vals.assign(total, 0.0);
    std::size_t pos = 0;
    for (std::size_t a = 0; a < n_nodes; ++a) {
        for (int row = 0; row < 2; ++row) {
            k.row_start[2 * a + row] = pos;
            for (std::size_t q = 0; q < degree[a]; ++q) {
                const std::uint32_t b = adj[adj_start[a] + q];
                // Neighbours are ascending, so writing 2b then 2b + 1 keeps each row's columns
                // ascending, as find needs.
                k.cols[pos++] = 2 * b;
                k.cols[pos++] = 2 * b + 1;
            }
        }
    }
    k.row_start[n] = pos;

    for (const Element& el : elements) {
        const ElementMatrix ke = element_stiffness(mesh, el, mesh.element_material(el));
        std::size_t g[6];
        for (int i = 0; i < 3; ++i) {
            g[2 * i] = 2 * el.nodes[i];
            g[2 * i + 1] = 2 * el.nodes[i] + 1;
        }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) k.vals[k.find(g[i], g[j])] += ke[i][j];
    }
    return k;
}

}  // namespace quorvindel::fem
