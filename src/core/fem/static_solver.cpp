/*
 * Solves the plane-stress system for a mesh and summarises the result. solve checks the mesh and
 * assembles the sparse stiffness. It builds the load vector from nodal forces and folds each
 * fixed-displacement condition in as a diagonal penalty. It then runs conjugate gradients from
 * zero and derives one von Mises stress per element from whatever displacements it reached,
 * converged or not. The SolveResult methods only read the vectors solve fills: displacements as
 * ux, uy pairs by node and stresses in element order.
 */
#include "core/fem/static_solver.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/fem/stiffness.hpp"

namespace quorvindel::fem {

namespace {

// IEEE total order (as in a sign-magnitude integer compare), so a sort stays
// well defined with NaN entries: -NaN first, +NaN last.
bool total_less(double a, double b) {
    std::int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    // For a negative value the arithmetic shift gives all ones; shifted right as unsigned by one,
    // every bit but the sign stays set. The XOR then flips the magnitude bits, so more negative
    // doubles become smaller integers, while non-negative values are unchanged. -0.0 becomes -1
    // and sorts just before +0.0.
    ia ^= static_cast<std::int64_t>(static_cast<std::uint64_t>(ia >> 63) >> 1);
    ib ^= static_cast<std::int64_t>(static_cast<std::uint64_t>(ib >> 63) >> 1);
    return ia < ib;
}

double von_mises(const Mesh& mesh, const Element& el, const std::vector<double>& u) {
    const auto& nodes = mesh.nodes();
    const Node& p0 = nodes[el.nodes[0]];
    const Node& p1 = nodes[el.nodes[1]];
    const Node& p2 = nodes[el.nodes[2]];
    // Dividing by the signed area keeps the strains the same for either node order, since swapping
    // two nodes negates both the b, c terms and the area.
    const double area = signed_area(p0, p1, p2);
    if (std::abs(area) < 1e-15) return 0.0;
    const double b0 = p1.y - p2.y, b1 = p2.y - p0.y, b2 = p0.y - p1.y;
    const double c0 = p2.x - p1.x, c1 = p0.x - p2.x, c2 = p1.x - p0.x;
    const double ux0 = u[2 * el.nodes[0]], uy0 = u[2 * el.nodes[0] + 1];
    const double ux1 = u[2 * el.nodes[1]], uy1 = u[2 * el.nodes[1] + 1];
    const double ux2 = u[2 * el.nodes[2]], uy2 = u[2 * el.nodes[2] + 1];
    const double two_a = 2.0 * area;
    const double exx = (b0 * ux0 + b1 * ux1 + b2 * ux2) / two_a;
    const double eyy = (c0 * uy0 + c1 * uy1 + c2 * uy2) / two_a;
    const double gxy = (c0 * ux0 + b0 * uy0 + c1 * ux1 + b1 * uy1 + c2 * ux2 + b2 * uy2) / two_a;

    const Material& mat = mesh.element_material(el);
    const double nu = mat.poisson_ratio;
    const double c = mat.young_modulus / (1.0 - nu * nu);
    const double sxx = c * (exx + nu * eyy);
    const double syy = c * (nu * exx + eyy);
    const double txy = c * (1.0 - nu) / 2.0 * gxy;
    // Plane-stress von Mises with σzz = 0; for example uniaxial σxx = 100, σyy = τxy = 0 gives
    // 100.
    return std::sqrt(sxx * sxx - sxx * syy + syy * syy + 3.0 * txy * txy);
}

}  // namespace

std::optional<SolveResult> Solver::solve(const Mesh& mesh) const {
    const std::size_t n_nodes = mesh.nodes().size();
    // The checks run only after the empty test, so an empty mesh returns nullopt without them.
    if (n_nodes == 0 || mesh.elements().empty()) return std::nullopt;
    mesh.check_element_nodes();
    mesh.check_dirichlet_dofs();

    CsrMatrix k = assemble_stiffness(mesh);
    const std::size_t n = k.n;

    std::vector<double> f(n, 0.0);
    for (const NodalForce& nf : mesh.nodal_forces()) {
        // Forces and conditions on nodes past the end are skipped here; the DOF check above covers
        // only conditions on existing nodes.
        if (nf.node >= n_nodes) continue;
        f[2 * nf.node] += nf.fx;
        f[2 * nf.node + 1] += nf.fy;
    }
    for (const DirichletBC& bc : mesh.dirichlet_bcs()) {
        if (bc.node >= n_nodes) continue;
        const std::size_t g = 2 * bc.node + bc.dof;
        // The diagonal entry always exists because assembly couples every node to itself; the huge
        // diagonal makes this row force u[g] ≈ value. A repeated condition on one DOF adds a
        // second penalty and a second penalty·value.
        k.vals[k.find(g, g)] += kDirichletPenalty;
        f[g] += kDirichletPenalty * bc.value;
    }

    // Conjugate gradients from x = 0; dot products summed in index order.
    SolveResult res;
    std::vector<double> x(n, 0.0);
    std::vector<double> r = f;
    std::vector<double> p = f;
    std::vector<double> ap(n, 0.0);
    double rs = 0.0;
    for (std::size_t i = 0; i < n; ++i) rs += r[i] * r[i];
    double residual = std::sqrt(rs);
    std::uint64_t iterations = 0;
    bool converged = false;
    // The test is absolute: with a positive tolerance and no load the residual is 0, so x = 0 is
    // returned after zero iterations.
    if (tolerance > residual) {
        converged = true;
    } else if (max_iterations > 0) {
        // Ctrl-C ends the solve between two iterations; nothing is kept.
        const std::uint64_t work = k.vals.size() + n;
        for (;;) {
            poll_interrupt(work);
            // Writes ap = K·p and returns pᵀ·K·p in one pass; a near-zero curvature ends the loop,
            // counting that iteration, with x as it stands.
            const double pap = k.multiply_paired(p.data(), ap.data());
            ++iterations;
            if (std::abs(pap) < 1e-30) {
                residual = std::sqrt(rs);
                break;
            }
            const double alpha = rs / pap;
            double rs_new = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                x[i] += alpha * p[i];
                r[i] -= alpha * ap[i];
                rs_new += r[i] * r[i];
            }
            residual = std::sqrt(rs_new);
            if (tolerance > residual) {
                converged = true;
                break;
            }
            const double beta = rs_new / rs;
            for (std::size_t i = 0; i < n; ++i) p[i] = r[i] + beta * p[i];
            rs = rs_new;
            // Checked after the update, so at most max_iterations products run; max_iterations = 0
            // skips the loop and returns x = 0.
            if (iterations == max_iterations) break;
        }
    }

    res.von_mises_stress.reserve(mesh.elements().size());
    for (const Element& el : mesh.elements()) res.von_mises_stress.push_back(von_mises(mesh, el, x));
    res.displacements = std::move(x);
    res.solver_iterations = iterations;
    res.residual_norm = residual;
    res.converged = converged;
    return res;
}

double SolveResult::max_von_mises() const {
    double m = -std::numeric_limits<double>::infinity();
    for (double v : von_mises_stress) m = num::max_ignore_nan(m, v);
    return m;
}

double SolveResult::mean_von_mises() const { return num::mean_or_zero(von_mises_stress); }

std::vector<double> SolveResult::sorted_von_mises() const {
    std::vector<double> s = von_mises_stress;
    // total_less keeps a strict weak order even when some stresses are NaN.
    std::sort(s.begin(), s.end(), total_less);
    return s;
}

double SolveResult::von_mises_quantile(double q) const {
    if (von_mises_stress.empty()) return 0.0;
    const std::vector<double> s = sorted_von_mises();
    const double t = num::min_ignore_nan(1.0, num::max_ignore_nan(0.0, q));
    // Nearest rank after clamping q to [0, 1]: with 5 stresses and q = 0.3, idx = round(4 × 0.3) =
    // 1, the second smallest.
    const double idx = std::round(static_cast<double>(s.size() - 1) * t);
    return s[static_cast<std::size_t>(idx)];
}

std::optional<std::array<double, 2>> SolveResult::node_displacement(std::uint64_t i) const {
    if (i >= displacements.size() / 2) return std::nullopt;
    return std::array<double, 2>{displacements[2 * i], displacements[2 * i + 1]};
}

std::vector<std::array<double, 2>> SolveResult::displacement_pairs() const {
    std::vector<std::array<double, 2>> out;
    out.reserve(displacements.size() / 2);
    // Only full pairs are emitted, one per node.
    for (std::size_t i = 0; i + 1 < displacements.size(); i += 2)
        out.push_back({displacements[i], displacements[i + 1]});
    return out;
}

double SolveResult::max_displacement_magnitude() const {
    double m = 0.0;
    for (std::size_t i = 0; i + 1 < displacements.size(); i += 2) {
        const double ux = displacements[i];
        const double uy = displacements[i + 1];
        m = num::max_ignore_nan(m, std::sqrt(ux * ux + uy * uy));
    }
    return m;
}

}  // namespace quorvindel::fem
