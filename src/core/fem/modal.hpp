// Modal analysis with the identity as mass matrix: dominant eigenpairs of the
// stiffness restricted to the free DOFs, one after another by power iteration
// with deflation.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/fem/model.hpp"

namespace quorvindel::fem {

struct ModalAnalysisResult {
    std::vector<double> natural_frequencies;       // ω (rad/s), in extraction order
    std::vector<std::vector<double>> mode_shapes;  // 2N entries each, unit norm

    std::uint64_t num_modes() const { return natural_frequencies.size(); }
    std::optional<double> frequency_hz(std::uint64_t i) const;
    std::optional<double> period_s(std::uint64_t i) const;
    const std::vector<double>* mode_shape(std::uint64_t i) const;
};

struct ModalAnalyzer {
    std::uint64_t num_modes = 0;
    std::uint64_t max_iter = 500;
    double tolerance = 1e-8;

    // None when the mesh has no nodes or no elements. Constrained DOFs
    // (conditions on existing nodes) are removed from the problem and read
    // 0.0 in every shape. Raises std::invalid_argument like Solver::solve.
    std::optional<ModalAnalysisResult> analyze(const Mesh& mesh) const;
};

}  // namespace quorvindel::fem
