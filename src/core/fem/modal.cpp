/*
 * Computes vibration modes of a mesh with unit mass: it assembles the stiffness, keeps only the
 * rows and columns of unconstrained DOFs in a compact CSR block, and extracts eigenpairs one at a
 * time by power iteration. Each new mode iterates against the stiffness minus the modes already
 * found, so it converges toward the next dominant eigenvalue. Found vectors are scattered back to
 * the full 2N-entry layout, with constrained DOFs left at 0.
 */
#include "core/fem/modal.hpp"

#include <algorithm>
#include <cmath>

#include "common/interrupt.hpp"
#include "core/fem/stiffness.hpp"

namespace quorvindel::fem {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The stiffness restricted to the free DOFs (rows and columns of constrained
// DOFs dropped), renumbered 0..F-1 in ascending DOF order.
CsrMatrix free_block(const CsrMatrix& k, const std::vector<std::uint32_t>& reduced, std::size_t n_free) {
    constexpr std::uint32_t kDropped = UINT32_MAX;
    CsrMatrix out;
    out.n = n_free;
    out.row_start.reserve(n_free + 1);
    out.cols.reserve(k.cols.size());
    out.vals.reserve(k.vals.size());
    // reduced maps each full DOF to its free index or kDropped; with DOF 1 of four constrained it
    // is {0, kDropped, 1, 2}, and row 1 plus every entry in column 1 disappear.
    for (std::size_t i = 0; i < k.n; ++i) {
        if (reduced[i] == kDropped) continue;
        out.row_start.push_back(out.cols.size());
        for (std::size_t q = k.row_start[i]; q < k.row_start[i + 1]; ++q) {
            const std::uint32_t j = reduced[k.cols[q]];
            if (j == kDropped) continue;
            out.cols.push_back(j);
            out.vals.push_back(k.vals[q]);
        }
    }
    // Closing offset, so row_start has n_free + 1 entries.
    out.row_start.push_back(out.cols.size());
    return out;
}

// Deterministic start vector with a different component in every free DOF
// (0.5 + frac((k + 1)·φ⁻¹), the golden-ratio sequence), normalised. A
// constant vector would be a rigid-body translation of an unconstrained mesh.
std::vector<double> start_vector(std::size_t n) {
    std::vector<double> v(n);
    double norm2 = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k + 1) * 0.6180339887498949;
        // k 0 gives 1.118 and k 1 gives 0.736; every component lies in [0.5, 1.5) before
        // normalising.
        v[k] = 0.5 + (t - std::floor(t));
        norm2 += v[k] * v[k];
    }
    const double norm = std::sqrt(norm2);
    for (double& x : v) x /= norm;
    return v;
}

}  // namespace

std::optional<double> ModalAnalysisResult::frequency_hz(std::uint64_t i) const {
    if (i >= natural_frequencies.size()) return std::nullopt;
    return natural_frequencies[i] / kTwoPi;
}

std::optional<double> ModalAnalysisResult::period_s(std::uint64_t i) const {
    if (i >= natural_frequencies.size()) return std::nullopt;
    const double f = natural_frequencies[i] / kTwoPi;
    // A zero or NaN frequency has no period.
    if (f > 1e-15) return 1.0 / f;
    return std::nullopt;
}

const std::vector<double>* ModalAnalysisResult::mode_shape(std::uint64_t i) const {
    if (i >= mode_shapes.size()) return nullptr;
    return &mode_shapes[i];
}

std::optional<ModalAnalysisResult> ModalAnalyzer::analyze(const Mesh& mesh) const {
    const std::size_t n_nodes = mesh.nodes().size();
    if (n_nodes == 0 || mesh.elements().empty()) return std::nullopt;
    mesh.check_element_nodes();
    mesh.check_dirichlet_dofs();

    const CsrMatrix k = assemble_stiffness(mesh);
    const std::size_t n = k.n;
    // 0 marks a free DOF at first; constrained slots get UINT32_MAX, then free slots are
    // overwritten with their compact index in ascending order.
    std::vector<std::uint32_t> reduced(n, 0);
    for (const DirichletBC& bc : mesh.dirichlet_bcs())
        if (bc.node < n_nodes) reduced[2 * bc.node + bc.dof] = UINT32_MAX;
    std::vector<std::uint32_t> free_dofs;
    for (std::size_t i = 0; i < n; ++i)
        if (reduced[i] != UINT32_MAX) {
            reduced[i] = static_cast<std::uint32_t>(free_dofs.size());
            free_dofs.push_back(static_cast<std::uint32_t>(i));
        }
    const std::size_t nf = free_dofs.size();
    const CsrMatrix a = free_block(k, reduced, nf);

    ModalAnalysisResult result;
    // num_modes 0, the default, yields an empty result.
    const std::size_t m = static_cast<std::size_t>(std::min<std::uint64_t>(nf, num_modes));
    const std::vector<double> start = start_vector(nf);
    // Found modes: eigenvalues and unit eigenvectors on the free DOFs. The
    // deflated operator K − Σ λ_k·φ_k·φ_kᵀ is applied without forming it.
    std::vector<double> lambdas;
    std::vector<std::vector<double>> phis;
    std::vector<double> y(nf);
    for (std::size_t mode = 0; mode < m; ++mode) {
        std::vector<double> v = start;
        double lambda_prev = 0.0;
        double lambda = 0.0;
        // Ctrl-C ends the analysis between two iterations; nothing is kept.
        const std::uint64_t work = a.vals.size() + nf * (phis.size() + 1);
        for (std::uint64_t it = 0; it < max_iter; ++it) {
            poll_interrupt(work);
            a.multiply(v.data(), y.data());
            // Removes each found mode's share λ_q·(φ_q·v)·φ_q from y.
            for (std::size_t q = 0; q < phis.size(); ++q) {
                const std::vector<double>& phi = phis[q];
                double d = 0.0;
                for (std::size_t i = 0; i < nf; ++i) d += phi[i] * v[i];
                const double c = lambdas[q] * d;
                for (std::size_t i = 0; i < nf; ++i) y[i] -= c * phi[i];
            }
            double yv = 0.0, yy = 0.0;
            for (std::size_t i = 0; i < nf; ++i) {
                yv += y[i] * v[i];
                yy += y[i] * y[i];
            }
            lambda = yv;  // Rayleigh quotient: v has unit norm
            const double norm = std::sqrt(yy);
            // v lies in the null space of the deflated operator; the last estimate is kept and
            // iteration stops.
            if (norm < 1e-30) {
                lambda = lambda_prev;
                break;
            }
            for (std::size_t i = 0; i < nf; ++i) v[i] = y[i] / norm;
            // Stops once successive Rayleigh quotients differ by less than tolerance; otherwise
            // the loop ends at max_iter with the last estimate.
            if (tolerance > std::abs(lambda - lambda_prev)) break;
            lambda_prev = lambda;
        }
        // A near-zero eigenvalue ends extraction: later modes are not attempted, so fewer than
        // num_modes modes may be returned. max_iter 0 also lands here with lambda 0.
        if (std::abs(lambda) < 1e-15) break;

        // With identity mass λ = ω²: λ 400 gives ω 20 rad/s, about 3.18 Hz from frequency_hz.
        result.natural_frequencies.push_back(std::sqrt(std::abs(lambda)));
        std::vector<double> shape(n, 0.0);
        for (std::size_t i = 0; i < nf; ++i) shape[free_dofs[i]] = v[i];
        result.mode_shapes.push_back(std::move(shape));
        lambdas.push_back(lambda);
        phis.push_back(std::move(v));
    }
    return result;
}

}  // namespace quorvindel::fem
