// Linear static plane-stress solve K·u = f: penalty conditions and
// unpreconditioned conjugate gradients with an absolute residual test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/fem/model.hpp"

namespace quorvindel::fem {

struct SolveResult {
    std::vector<double> displacements;     // ux0, uy0, ux1, uy1, ...
    std::vector<double> von_mises_stress;  // one per element
    std::uint64_t solver_iterations = 0;
    double residual_norm = 0.0;
    bool converged = false;

    double max_von_mises() const;   // NaN skipped; −∞ when empty
    double mean_von_mises() const;  // 0.0 when empty
    std::vector<double> sorted_von_mises() const;
    double von_mises_quantile(double q) const;
    std::optional<std::array<double, 2>> node_displacement(std::uint64_t i) const;
    std::vector<std::array<double, 2>> displacement_pairs() const;
    double max_displacement_magnitude() const;
};

struct Solver {
    std::uint64_t max_iterations = 1000;
    double tolerance = 1e-10;

    // None when the mesh has no nodes or no elements. Raises
    // std::invalid_argument for an element naming a missing node or a
    // condition with a DOF other than 0 or 1.
    std::optional<SolveResult> solve(const Mesh& mesh) const;
};

// Dirichlet penalty added to the diagonal.
inline constexpr double kDirichletPenalty = 1e30;

}  // namespace quorvindel::fem
