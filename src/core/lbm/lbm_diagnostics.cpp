// Read-only flow diagnostics of the 2-D simulation, all derived from the
// current populations and boundary map.
#include <cmath>

#include "common/numeric.hpp"
#include "core/lbm/cell_fields.hpp"
#include "core/lbm/lbm_simulation.hpp"

namespace quorvindel::lbm {

using namespace d2q9;

// u = (sum_i c_i f_i) / rho; zero for walls and for rho below 1e-15. The
// collision's body-force shift is not part of it.
std::array<double, 2> LbmSimulation::cell_velocity(std::size_t c) const {
    if (is_wall(c)) return {0.0, 0.0};
    const double rho = cell_density(c);
    if (rho < 1e-15) return {0.0, 0.0};
    double sx = 0.0;
    double sy = 0.0;
    const double* p = planes_.current() + planes_.slot(c);
    for (int i = 0; i < kQ; ++i) {
        const double f = p[i * planes_.stride()];
        sx += static_cast<double>(kCx[i]) * f;
        sy += static_cast<double>(kCy[i]) * f;
    }
    return {sx / rho, sy / rho};
}

double LbmSimulation::density_at(std::uint64_t x, std::uint64_t y) const {
    return in_grid(x, y) ? cell_density(index(x, y)) : 0.0;
}

std::array<double, 2> LbmSimulation::velocity_at(std::uint64_t x, std::uint64_t y) const {
    if (!in_grid(x, y)) return {0.0, 0.0};
    return cell_velocity(index(x, y));
}

std::vector<double> LbmSimulation::velocity_field() const {
    return fields::velocity(cells_, [this](std::size_t c) { return cell_velocity(c); });
}

std::vector<double> LbmSimulation::speed_field() const {
    return fields::speed(cells_, [this](std::size_t c) { return cell_velocity(c); });
}

// omega_z = 0.5 (uy(x+1, y) - uy(x-1, y)) - 0.5 (ux(x, y+1) - ux(x, y-1)) on
// interior cells; the outer frame stays 0.
std::vector<double> LbmSimulation::vorticity_field() const {
    std::vector<double> out(cells_, 0.0);
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t h = static_cast<std::size_t>(height_);
    if (w < 3 || h < 3) return out;
    const std::vector<double> u = velocity_field();
    auto ux = [&](std::size_t x, std::size_t y) { return u[2 * (x + y * w)]; };
    auto uy = [&](std::size_t x, std::size_t y) { return u[2 * (x + y * w) + 1]; };
    for (std::size_t y = 1; y + 1 < h; ++y)
        for (std::size_t x = 1; x + 1 < w; ++x)
            out[x + y * w] = 0.5 * (uy(x + 1, y) - uy(x - 1, y)) - 0.5 * (ux(x, y + 1) - ux(x, y - 1));
    return out;
}

double LbmSimulation::mean_density() const {
    double sum = 0.0;
    std::uint64_t count = 0;
    for (std::size_t c = 0; c < cells_; ++c) {
        if (is_wall(c)) continue;
        sum += cell_density(c);
        ++count;
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

double LbmSimulation::max_speed() const {
    double m = 0.0;
    for (std::size_t c = 0; c < cells_; ++c) {
        if (is_wall(c)) continue;
        const auto u = cell_velocity(c);
        m = num::max_ignore_nan(m, std::sqrt(u[0] * u[0] + u[1] * u[1]));
    }
    return m;
}

double LbmSimulation::enstrophy() const {
    double sum = 0.0;
    for (double w : vorticity_field()) sum += 0.5 * w * w;
    return sum;
}

// Re = U L / nu with U the largest speed, L = height / 2 and nu from the
// caller's rate: nu = (1/omega - 1/2) / 3.
double LbmSimulation::reynolds_number(double omega) const {
    const double nu = (1.0 / omega - 0.5) / 3.0;
    if (nu < 1e-15) return 0.0;
    const double length = static_cast<double>(height_) * 0.5;
    return max_speed() * length / nu;
}

std::uint64_t LbmSimulation::fluid_cell_count() const {
    std::uint64_t n = 0;
    for (std::uint8_t b : boundary_) n += b == static_cast<std::uint8_t>(LbmBoundary::Fluid);
    return n;
}

std::uint64_t LbmSimulation::wall_cell_count() const {
    std::uint64_t n = 0;
    for (std::uint8_t b : boundary_) n += b == static_cast<std::uint8_t>(LbmBoundary::NoSlipWall);
    return n;
}

LbmStats LbmSimulation::collect_stats() const {
    LbmStats s;
    s.step_count = step_count_;
    s.mean_density = mean_density();
    s.max_speed = max_speed();
    s.enstrophy = enstrophy();
    s.fluid_cell_count = fluid_cell_count();
    s.wall_cell_count = wall_cell_count();
    return s;
}

}  // namespace quorvindel::lbm
