// The weakly compressible SPH time step shared by the sph submodule's
// simulation and the world's particle fluid: poly6 density, a linear
// equation of state, spiky-gradient pressure and viscosity-Laplacian forces,
// then a kick-then-drift update.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/sph/neighbor_lists.hpp"

namespace quorvindel::sph {

struct SphParams {
    double h = 0.1;
    double rest_density = 1000.0;
    double stiffness = 200.0;
    double viscosity = 0.01;
    Vec3 gravity{0.0, -9.81, 0.0};
    double particle_mass = 0.02;
};

// p = k (rho / rho0 - 1) or p = k (rho - rho0).
enum class EquationOfState { Relative, Absolute };

// Per-particle lists of equal length; particle i is entry i of each.
struct Particles {
    std::vector<Vec3> positions;
    std::vector<Vec3> velocities;
    std::vector<double> densities;
    std::vector<double> pressures;

    std::size_t size() const { return positions.size(); }
    // Appends a particle at rest with the given density and pressure 0;
    // returns its index.
    std::size_t add(const Vec3& pos, double density);
    // Throws std::length_error / std::bad_alloc before adding anything when
    // `extra` more particles cannot be held.
    void reserve_more(std::size_t extra);
};

// Scratch reused from step to step.
struct StepScratch {
    // Lists of the pairs closer than h, or (with a skin) closer than
    // (1 + kListSkin) h at list_positions, kept while no particle has moved
    // more than the skin allows.
    NeighborLists neighbors;
    bool list_skin = false;
    std::vector<Vec3> list_positions;
    double list_h2 = 0.0;
    std::uint64_t list_steps = 0;             // steps the lists have served
    int skinless_builds = 0;                  // builds left without a skin
    std::vector<std::array<double, 6>> sums;  // pressure and viscosity sums
    std::vector<double> two_rho;              // 2 rho_j
    std::vector<double> visc_over_rho;        // mu m / rho_j
};

// One step of the particles (n > 0 or not): densities and pressures are
// stored first, then accelerations, velocities and positions.
void sph_step(Particles& p, const SphParams& params, EquationOfState eos, double dt, StepScratch& scratch);

}  // namespace quorvindel::sph
