// Particle system solved by extended position-based dynamics: compliant
// distance and angle constraints, sub-stepped, velocities implicit in
// (position − previous position).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvindel::constraints {

struct XpbdParticle {
    std::array<double, 3> position{};
    std::array<double, 3> previous{};
    double inv_mass = 0.0;  // exactly 0: pinned
};

struct XpbdConstraint {
    enum class Kind : std::uint8_t { Distance, Angle };
    Kind kind = Kind::Distance;
    // Distance: a, b. Angle: a, b (apex), c. Checked against the particle
    // count only when projected.
    std::size_t a = 0, b = 0, c = 0;
    double rest = 0.0;  // rest length or rest angle (radians)
    double compliance = 0.0;
};

class XpbdSolver {
public:
    void set_gravity(double gx, double gy, double gz) { gravity_ = {gx, gy, gz}; }
    void set_substeps(std::uint32_t substeps) { substeps_ = substeps; }
    std::size_t add_particle(const std::array<double, 3>& pos, double inv_mass);
    void pin_particle(std::size_t idx);
    std::size_t add_distance_constraint(std::size_t a, std::size_t b, double rest_length, double compliance);
    std::size_t add_angle_constraint(std::size_t a, std::size_t b, std::size_t c, double rest_angle, double compliance);
    void step(double dt);

    const XpbdParticle* particle(std::size_t idx) const { return idx < particles_.size() ? &particles_[idx] : nullptr; }
    // (position − previous)·(1/dt); zero for dt ≤ 0 or an unknown index.
    std::array<double, 3> particle_velocity(std::size_t idx, double dt) const;
    std::size_t particle_count() const { return particles_.size(); }
    std::size_t constraint_count() const { return constraints_.size(); }
    std::vector<double> all_positions() const;

private:
    void project_distance(const XpbdConstraint& c, double alpha, double& lambda);
    void project_angle(const XpbdConstraint& c, double alpha, double& lambda);

    std::vector<XpbdParticle> particles_;
    std::vector<XpbdConstraint> constraints_;
    std::uint32_t substeps_ = 10;
    std::array<double, 3> gravity_{0.0, -9.81, 0.0};
};

}  // namespace quorvindel::constraints
