// Small stand-alone records of the world submodule: a box body that computes
// inertia tensors, the tensor itself, and two plain records.
#pragma once

#include <array>
#include <cstdint>

namespace quorvindel::world {

// 3 × 3 tensor, row-major.
struct InertiaTensor {
    std::array<double, 9> elements{};

    static InertiaTensor from_diagonal(double ix, double iy, double iz) {
        return {{ix, 0.0, 0.0, 0.0, iy, 0.0, 0.0, 0.0, iz}};
    }
    double trace() const { return elements[0] + elements[4] + elements[8]; }
    std::array<double, 3> diagonal() const { return {elements[0], elements[4], elements[8]}; }
};

struct BoxBody {
    double mass = 0.0;
    std::array<double, 3> half_extents{0.0, 0.0, 0.0};

    // Solid box: Ixx = (m / 3)·(hy² + hz²) and its two permutations.
    InertiaTensor compute_moment_of_inertia_box() const {
        const auto [hx, hy, hz] = half_extents;
        const double k = mass / 3.0;
        return InertiaTensor::from_diagonal(k * (hy * hy + hz * hz), k * (hx * hx + hz * hz), k * (hx * hx + hy * hy));
    }
    // Solid sphere: m·0.4·r·r on the diagonal.
    InertiaTensor compute_moment_of_inertia_sphere(double radius) const {
        const double i = mass * 0.4 * radius * radius;
        return InertiaTensor::from_diagonal(i, i, i);
    }
};

struct ContactPair {
    std::uint32_t body_a = 0;
    std::uint32_t body_b = 0;
    std::array<double, 3> contact_point{0.0, 0.0, 0.0};
    std::array<double, 3> normal{0.0, 0.0, 0.0};
    double depth = 0.0;
    double impulse = 0.0;
};

struct SimStats {
    std::uint64_t body_count = 0;
    std::uint64_t sleeping_count = 0;
    std::uint64_t awake_count = 0;
    std::uint64_t contact_count = 0;
    double simulation_time = 0.0;
    double total_kinetic_energy = 0.0;
    double max_linear_speed = 0.0;
    double max_angular_speed = 0.0;
};

}  // namespace quorvindel::world
