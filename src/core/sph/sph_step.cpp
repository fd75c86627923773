// The SPH step. Every per-particle sum runs over j in ascending index
// order, as the all-pairs loops do. With neighbour lists the sums are built
// the other way round: visiting a = 0 .. n-1 and adding a's term to each of
// its neighbours b gives every b its terms in ascending order too, with the
// same operations, hence the same bits.
#include "core/sph/sph_step.hpp"

#include <cmath>
#include <stdexcept>

#include "common/numeric.hpp"

namespace quorvindel::sph {

using vec3::distance_squared;
using vec3::is_finite;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSixtyFourPi = 201.06192982974676;

// The neighbour lists hold the pairs closer than (1 + kListSkin) h and are
// reused until some particle has moved kReuseFraction of the skin since they
// were built: any pair closer than h now was closer than h + 2 * 0.49 skin
// then, so the lists still hold it (the 2 % left over dwarfs rounding). Every
// pass tests r^2 against h^2 itself, so the extra entries add nothing.
// Rounding is relative only while the squares near h^2 and the allowed
// displacement stay normal numbers, so other h build exact lists every step.
constexpr double kListSkin = 0.05;
constexpr double kReuseFraction = 0.49;
constexpr double kMinSkinH2 = 1e-280, kMaxSkinH2 = 1e280;
// Lists with a skin cost more to build and scan; when they served a single
// step (the particles move fast), this many builds go without one.
constexpr int kSkinlessBuilds = 8;

bool skin_applies(double h2) { return h2 >= kMinSkinH2 && h2 <= kMaxSkinH2; }

// h^6 and (h^2)^4 by repeated squaring.
double pow6(double h) {
    const double h2 = h * h;
    return h2 * (h2 * h2);
}

// 315 / (64 pi h^9), computed as 315 / ((h^2)^4 h 64 pi).
double poly6_factor(double h) {
    const double h2 = h * h;
    const double h8 = (h2 * h2) * (h2 * h2);
    return 315.0 / (h8 * h * kSixtyFourPi);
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

namespace {

struct Constants {
    double h, h2, mass_poly6, spiky, visc_lap, neg_m, k, rho0, mu_m;
    EquationOfState eos;
};

double pressure_of(const Constants& c, double rho) {
    return c.eos == EquationOfState::Relative ? c.k * (rho / c.rho0 - 1.0) : c.k * (rho - c.rho0);
}

// Phase 1 from the lists: rho_i = max(sum_j m W_poly6(r_ij), 0.001), the sum
// over j ascending (i itself included). Visiting a ascending, each pair
// a < b is evaluated once: its term goes to b's sum (whose partners below b
// arrive in ascending order this way) and to a's own running sum, which
// takes a's partners below it (already added), then a itself, then its
// partners above it in ascending order.
void densities_from_lists(Particles& p, const Constants& c, const NeighborLists& above) {
    const std::size_t n = p.size();
    const auto& x = p.positions;
    double* sum = p.densities.data();
    for (std::size_t b = 0; b < n; ++b) sum[b] = 0.0;
    const double self = c.mass_poly6 * (c.h2 * c.h2 * c.h2);  // r = 0
    for (std::size_t a = 0; a < n; ++a) {
        const Vec3 xa = x[a];
        double s = sum[a];
        // A particle at a non-finite position does not pass even with itself.
        if (std::isfinite(xa[0]) && std::isfinite(xa[1]) && std::isfinite(xa[2])) s += self;
        for (const std::uint32_t* it = above.begin(a); it != above.end(a); ++it) {
            const std::uint32_t b = *it;
            const double r2 = distance_squared(xa, x[b]);
            if (c.h2 > r2) {
                const double d = c.h2 - r2;
                const double w = c.mass_poly6 * (d * d * d);
                s += w;
                sum[b] += w;
            }
        }
        sum[a] = s;
    }
    for (std::size_t b = 0; b < n; ++b) {
        const double rho = sum[b] > 0.001 ? sum[b] : 0.001;  // max ignoring NaN
        p.densities[b] = rho;
        p.pressures[b] = pressure_of(c, rho);
    }
}

// The terms particle i receives from j (dx = x_i - x_j): the spiky-kernel
// gradient -m (p_i + p_j) / (2 rho_j) grad W and the viscosity-kernel
// Laplacian mu m / rho_j lap W (v_j - v_i), added to the six sums s. Pairs
// at or beyond h, and pairs closer than 1e-10, exert nothing.
inline void add_pair_terms(const Constants& c, double dx, double dy, double dz, double p_sum, double two_rho_j,
                           double visc_j, const Vec3& vi, const Vec3& vj, std::array<double, 6>& s) {
    const double r2 = dx * dx + dy * dy + dz * dz;
    if (!(r2 < c.h2 && r2 >= 1e-20)) return;
    const double r = std::sqrt(r2);
    const double hr = c.h - r;
    const double sp = c.neg_m * p_sum / two_rho_j * c.spiky * (hr * hr) / r;
    s[0] += sp * dx;
    s[1] += sp * dy;
    s[2] += sp * dz;
    const double sv = visc_j * c.visc_lap * hr;
    s[3] += sv * (vj[0] - vi[0]);
    s[4] += sv * (vj[1] - vi[1]);
    s[5] += sv * (vj[2] - vi[2]);
}

// Phase 2 from the lists, in the order of phase 1: each pair a < b once,
// sharing its distance, kernel factors and pressure sum between the term a
// receives from b and the term b receives from a. Nothing moves yet.
void force_sums_from_lists(const Particles& p, const Constants& c, const NeighborLists& above,
                           std::vector<std::array<double, 6>>& acc, std::vector<double>& two_rho,
                           std::vector<double>& visc) {
    const std::size_t n = p.size();
    const auto& x = p.positions;
    const auto& v = p.velocities;
    const double* pressure = p.pressures.data();
    acc.assign(n, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    two_rho.resize(n);
    visc.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        two_rho[j] = 2.0 * p.densities[j];
        visc[j] = c.mu_m / p.densities[j];
    }
    for (std::size_t a = 0; a < n; ++a) {
        const Vec3 xa = x[a];
        const Vec3 va = v[a];
        const double pa = pressure[a];
        std::array<double, 6> sa = acc[a];
        for (const std::uint32_t* it = above.begin(a); it != above.end(a); ++it) {
            const std::uint32_t b = *it;
            const Vec3& xb = x[b];
            const double dx = xa[0] - xb[0];
            const double dy = xa[1] - xb[1];
            const double dz = xa[2] - xb[2];
            const double r2 = dx * dx + dy * dy + dz * dz;  // the same bits seen from b
            if (!(r2 < c.h2 && r2 >= 1e-20)) continue;
            const double r = std::sqrt(r2);
            const double hr = c.h - r;
            const double hr2 = hr * hr;
            const double push = c.neg_m * (pa + pressure[b]);  // p_a + p_b = p_b + p_a
            const Vec3& vb = v[b];
            // a from b: -m (p_a + p_b) / (2 rho_b) grad W, mu m / rho_b lap W (v_b - v_a)
            const double sp_a = push / two_rho[b] * c.spiky * hr2 / r;
            sa[0] += sp_a * dx;
            sa[1] += sp_a * dy;
            sa[2] += sp_a * dz;
            const double sv_a = visc[b] * c.visc_lap * hr;
            sa[3] += sv_a * (vb[0] - va[0]);
            sa[4] += sv_a * (vb[1] - va[1]);
            sa[5] += sv_a * (vb[2] - va[2]);
            // b from a, with x_b - x_a = -(x_a - x_b) exactly.
            std::array<double, 6>& sb = acc[b];
            const double sp_b = push / two_rho[a] * c.spiky * hr2 / r;
            sb[0] += sp_b * -dx;
            sb[1] += sp_b * -dy;
            sb[2] += sp_b * -dz;
            const double sv_b = visc[a] * c.visc_lap * hr;
            sb[3] += sv_b * (va[0] - vb[0]);
            sb[4] += sv_b * (va[1] - vb[1]);
            sb[5] += sv_b * (va[2] - vb[2]);
        }
        acc[a] = sa;
    }
}

// True when the lists built at scratch.list_positions for the same h^2
// still hold every pair closer than h: no particle has moved farther than
// kReuseFraction of the skin.
bool lists_still_hold(const Particles& p, double h2, const StepScratch& scratch) {
    if (!scratch.list_skin || !scratch.neighbors.built() || scratch.list_h2 != h2 ||
        scratch.list_positions.size() != p.size())
        return false;
    const double d = std::sqrt(h2) * kListSkin * kReuseFraction;
    const double limit = d * d;
    const Vec3* x0 = scratch.list_positions.data();
    const Vec3* x = p.positions.data();
    // A particle at a non-finite position then and now passes no test with
    // anyone either time.
    for (std::size_t i = 0; i < p.size(); ++i)
        if (!(distance_squared(x[i], x0[i]) <= limit) && (is_finite(x[i]) || is_finite(x0[i]))) return false;
    return true;
}

// The same two phases as plain all-pairs loops, for clouds without lists.
void densities_all_pairs(Particles& p, const Constants& c) {
    const std::size_t n = p.size();
    const auto& x = p.positions;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 xi = x[i];
        double sum = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            const double r2 = distance_squared(xi, x[j]);
            if (c.h2 > r2) {
                const double d = c.h2 - r2;
                sum += c.mass_poly6 * (d * d * d);
            }
        }
        const double rho = sum > 0.001 ? sum : 0.001;  // max ignoring NaN
        p.densities[i] = rho;
        p.pressures[i] = pressure_of(c, rho);
    }
}

void force_sums_all_pairs(const Particles& p, const Constants& c, std::vector<std::array<double, 6>>& acc) {
    const std::size_t n = p.size();
    const auto& x = p.positions;
    const auto& v = p.velocities;
    acc.assign(n, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 xi = x[i];
        const Vec3 vi = v[i];
        const double pi = p.pressures[i];
        std::array<double, 6>& s = acc[i];
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const Vec3& xj = x[j];
            add_pair_terms(c, xi[0] - xj[0], xi[1] - xj[1], xi[2] - xj[2], pi + p.pressures[j], 2.0 * p.densities[j],
                           c.mu_m / p.densities[j], vi, v[j], s);
        }
    }
}

}  // namespace

void sph_step(Particles& p, const SphParams& params, EquationOfState eos, double dt, StepScratch& scratch) {
    const std::size_t n = p.size();
    if (n == 0) return;
    Constants c;
    c.h = params.h;
    c.h2 = c.h * c.h;
    c.mass_poly6 = params.particle_mass * poly6_factor(c.h);
    c.spiky = -45.0 / (kPi * pow6(c.h));
    c.visc_lap = 45.0 / (kPi * pow6(c.h));
    c.neg_m = -params.particle_mass;
    c.k = params.stiffness;
    c.rho0 = params.rest_density;
    c.mu_m = params.viscosity * params.particle_mass;
    c.eos = eos;

    // 1. Density (poly6, i itself included) and pressure, stored now.
    // 2. Pressure and viscosity sums from them; nothing moves yet.
    NeighborLists& nb = scratch.neighbors;
    if (!lists_still_hold(p, c.h2, scratch)) {
        if (scratch.list_skin && scratch.list_steps == 1) scratch.skinless_builds = kSkinlessBuilds;
        bool skin = skin_applies(c.h2);
        if (scratch.skinless_builds > 0) {
            --scratch.skinless_builds;
            skin = false;
        }
        const double reach = std::sqrt(c.h2) * (1.0 + kListSkin);
        nb.build(p.positions, skin ? reach * reach : c.h2, false, NeighborLists::Partners::Above);
        if (skin && !nb.built()) {
            // Too crowded for the longer lists, perhaps not for exact ones.
            skin = false;
            nb.build(p.positions, c.h2, false, NeighborLists::Partners::Above);
        }
        scratch.list_skin = skin;
        if (skin) scratch.list_positions = p.positions;
        scratch.list_h2 = c.h2;
        scratch.list_steps = 0;
    }
    ++scratch.list_steps;
    if (nb.built()) {
        densities_from_lists(p, c, nb);
        force_sums_from_lists(p, c, nb, scratch.sums, scratch.two_rho, scratch.visc_over_rho);
    } else {
        densities_all_pairs(p, c);
        force_sums_all_pairs(p, c, scratch.sums);
    }

    // 3-4. a = (pressure sum + viscosity sum) / rho + g; kick, then drift with
    // the new velocity.
    for (std::size_t i = 0; i < n; ++i) {
        const std::array<double, 6>& s = scratch.sums[i];
        const double rho = p.densities[i];
        Vec3& vi = p.velocities[i];
        Vec3& xi = p.positions[i];
        for (int k = 0; k < 3; ++k) {
            const double a = (s[k] + s[k + 3]) / rho + params.gravity[k];
            vi[k] = vi[k] + a * dt;
        }
        for (int k = 0; k < 3; ++k) xi[k] = xi[k] + vi[k] * dt;
    }
}

}  // namespace quorvindel::sph
