#include "core/sph/sph_step.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::sph {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kSixtyFourPi = 201.06192982974676;

double pow6(double h) {
    const double h2 = h * h;
    return h2 * (h2 * h2);
}
}  // namespace

std::size_t Particles::add(const Vec3& pos, double density) {
    const std::size_t index = positions.size();
    positions.push_back(pos);
    velocities.push_back({0.0, 0.0, 0.0});
    densities.push_back(density);
    pressures.push_back(0.0);
    return index;
}

void Particles::reserve_more(std::size_t extra) {
    const std::size_t n = positions.size();
    if (extra > std::size_t(-1) - n) throw std::length_error("particle count is too large");
    // 64 bytes per particle over the four lists.
    num::check_alloc(n + extra, 8 * sizeof(double));
    positions.reserve(n + extra);
    velocities.reserve(n + extra);
    densities.reserve(n + extra);
    pressures.reserve(n + extra);
}

double poly6_factor(double h) {
    const double h2 = h * h;
    const double h8 = (h2 * h2) * (h2 * h2);
    return 315.0 / (h8 * h * kSixtyFourPi);
}

double spiky_gradient_factor(double h) { return -45.0 / (kPi * pow6(h)); }

void sph_step(Particles& p, const SphParams& params, EquationOfState eos, double dt, StepScratch& scratch) {
    const std::size_t n = p.size();
    if (n == 0) return;
    const double h = params.h;
    const double h2 = h * h;
    const double m = params.particle_mass;
    const double rho0 = params.rest_density;
    const double k = params.stiffness;
    const double mass_poly6 = m * poly6_factor(h);
    const double spiky = spiky_gradient_factor(h);
    const double visc_lap = 45.0 / (kPi * pow6(h));
    const auto& x = p.positions;

    scratch.neighbors.build(x, h2, false);
    const NeighborLists& nb = scratch.neighbors;

    // 1. Density (poly6, i itself included) and pressure.
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 xi = x[i];
        double sum = 0.0;
        for_each_candidate(nb, i, n, [&](std::size_t j) {
            const double r2 = distance_squared(xi, x[j]);
            if (h2 > r2) {
                const double d = h2 - r2;
                sum += mass_poly6 * (d * d * d);
            }
        });
        const double rho = sum > 0.001 ? sum : 0.001;  // max ignoring NaN
        p.densities[i] = rho;
        p.pressures[i] = eos == EquationOfState::Relative ? k * (rho / rho0 - 1.0) : k * (rho - rho0);
    }

    // 2. Accelerations from the stored densities and pressures; nothing moves
    // yet. 2 rho_j and mu m / rho_j are the same for every i.
    scratch.accelerations.resize(n);
    scratch.two_rho.resize(n);
    scratch.visc_over_rho.resize(n);
    const double mu_m = params.viscosity * m;
    for (std::size_t j = 0; j < n; ++j) {
        scratch.two_rho[j] = 2.0 * p.densities[j];
        scratch.visc_over_rho[j] = mu_m / p.densities[j];
    }
    const double* two_rho = scratch.two_rho.data();
    const double* visc_over_rho = scratch.visc_over_rho.data();
    const auto& v = p.velocities;
    const double neg_m = -m;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 xi = x[i];
        const Vec3 vi = v[i];
        const double pi = p.pressures[i];
        double ps[3] = {0.0, 0.0, 0.0};
        double vs[3] = {0.0, 0.0, 0.0};
        for_each_candidate(nb, i, n, [&](std::size_t j) {
            if (j == i) return;
            const Vec3& xj = x[j];
            const double dx = xi[0] - xj[0];
            const double dy = xi[1] - xj[1];
            const double dz = xi[2] - xj[2];
            const double r2 = dx * dx + dy * dy + dz * dz;
            if (!(r2 < h2 && r2 >= 1e-20)) return;
            const double r = std::sqrt(r2);
            const double hr = h - r;
            // Spiky-kernel gradient: -m (p_i + p_j) / (2 rho_j) grad W
            const double sp = neg_m * (pi + p.pressures[j]) / two_rho[j] * spiky * (hr * hr) / r;
            ps[0] += sp * dx;
            ps[1] += sp * dy;
            ps[2] += sp * dz;
            // Viscosity-kernel Laplacian: mu m / rho_j lap W (v_j - v_i)
            const double sv = visc_over_rho[j] * visc_lap * hr;
            const Vec3& vj = v[j];
            vs[0] += sv * (vj[0] - vi[0]);
            vs[1] += sv * (vj[1] - vi[1]);
            vs[2] += sv * (vj[2] - vi[2]);
        });
        const double rho = p.densities[i];
        Vec3& a = scratch.accelerations[i];
        for (int c = 0; c < 3; ++c) a[c] = (ps[c] + vs[c]) / rho + params.gravity[c];
    }

    // 3-4. Kick, then drift with the new velocity.
    for (std::size_t i = 0; i < n; ++i) {
        Vec3& vi = p.velocities[i];
        Vec3& xi = p.positions[i];
        const Vec3& a = scratch.accelerations[i];
        for (int c = 0; c < 3; ++c) vi[c] = vi[c] + a[c] * dt;
        for (int c = 0; c < 3; ++c) xi[c] = xi[c] + vi[c] * dt;
    }
}

}  // namespace quorvindel::sph
