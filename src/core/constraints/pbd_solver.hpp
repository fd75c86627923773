// Position-based particle solver on flat coordinate lists: Verlet prediction
// under gravity and compliant (XPBD) stretch constraints, in substeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvindel::constraints {

struct PbdConstraint {
    enum class Kind : std::uint8_t { Stretch, Volume };
    Kind kind = Kind::Stretch;
    double rest_value = 0.0;
    double compliance = 0.0;
    // Stretch uses the first two.
    std::array<std::size_t, 4> indices{};
    double lambda = 0.0;
};

struct PbdSolver {
    std::vector<double> positions;  // x0, y0, z0, x1, ...
    std::vector<double> prev_positions;
    std::vector<double> inv_masses;
    std::vector<PbdConstraint> constraints;
    std::array<double, 3> gravity{0.0, -9.81, 0.0};
    std::uint32_t substeps = 8;

    PbdSolver(std::vector<double> positions, std::vector<double> inv_masses);

    std::size_t particle_count() const { return positions.size() / 3; }

    // `substeps` substeps with the same dt.
    void step(double dt);
    // One substep of length dt / substeps.
    void substep(double dt);
    // Rest length = present distance of i and j.
    void add_stretch(std::size_t i, std::size_t j, double compliance);
    // Stored only; no substep projects volume records.
    void add_volume(std::size_t i, std::size_t j, std::size_t k, std::size_t l, double compliance);

private:
    // Throws std::invalid_argument naming the list a substep would read past.
    void check_substep() const;
    void run_substep(double dt);
};

}  // namespace quorvindel::constraints
