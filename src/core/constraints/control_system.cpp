/*
 * Advances the state-space system by forward Euler and builds a step response and a first-order
 * gain on top of it. Both stepping entries run check_step before euler_step, so a length error
 * throws while the state is still unchanged. euler_step computes every derivative from the old
 * state, then moves the state, then forms outputs from the new state. step_response zeroes the
 * state first and polls for an interrupt before each step.
 */
#include "core/constraints/control_system.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/constraints/checks.hpp"

namespace quorvindel::constraints {

ControlSystem ControlSystem::first_order_lag(double tau) {
    ControlSystem s;
    s.order = 1;
    s.num_inputs = 1;
    s.num_outputs = 1;
    // For example, tau = 2 gives A = −0.5 and B = 0.5, so x relaxes toward u with time constant 2.
    s.a_matrix = {-1.0 / tau};
    s.b_matrix = {1.0 / tau};
    s.c_matrix = {1.0};
    s.d_matrix = {0.0};
    s.state = {0.0};
    return s;
}

void ControlSystem::check_step(std::uint64_t state_len, std::uint64_t q) const {
    const std::uint64_t n = order, m = num_inputs, p = num_outputs;
    // Rows are n values apart but state_len values are read from each. For example, n = 2 and
    // state_len = 3 need (2 − 1)·2 + 3 = 5 values.
    require_length("a_matrix", flat_extent(n, n, state_len), a_matrix.size());
    require_length("b_matrix", flat_extent(n, m, q), b_matrix.size());
    require_length("c_matrix", flat_extent(p, n, state_len), c_matrix.size());
    require_length("d_matrix", flat_extent(p, m, q), d_matrix.size());
    // The p-double output buffer is checked here, before any step runs.
    num::check_alloc(p, sizeof(double));
}

namespace {
// acc + Σ row[k]·x[k] for k < n, summed in index order.
double accumulate_row(double acc, const double* row, const double* x, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) acc += row[k] * x[k];
    return acc;
}
}  // namespace

void ControlSystem::euler_step(std::span<const double> u, std::uint64_t q, double dt, std::vector<double>& dx,
                               std::vector<double>& y) {
    const std::size_t n = static_cast<std::size_t>(order);
    const std::size_t m = static_cast<std::size_t>(num_inputs);
    const std::size_t p = static_cast<std::size_t>(num_outputs);
    const std::size_t len = state.size();
    // Only the first min(n, len) derivatives reach the state; the rows beyond
    // are never used, so they are not computed.
    const std::size_t rows = std::min<std::size_t>(n, len);
    dx.assign(rows, 0.0);
    for (std::size_t i = 0; i < rows; ++i) {
        // A row starts at i·n even though len values are read, which is the layout check_step
        // validated.
        double acc = accumulate_row(0.0, a_matrix.data() + i * n, state.data(), len);
        if (q > 0) acc = accumulate_row(acc, b_matrix.data() + i * m, u.data(), q);
        dx[i] = acc;
    }
    y.assign(p, 0.0);  // allocated before the state changes
    // The state moves only after every dx is known, so each derivative used the same old state.
    for (std::size_t k = 0; k < rows; ++k) state[k] = state[k] + dt * dx[k];
    for (std::size_t i = 0; i < p; ++i) {
        double acc = 0.0;
        // Outputs read the updated state. For a lag with tau = 2, dt = 1 and u = 1 from zero: x =
        // 0.5, y = 0.5.
        if (len > 0) acc = accumulate_row(acc, c_matrix.data() + i * n, state.data(), len);
        if (q > 0) acc = accumulate_row(acc, d_matrix.data() + i * m, u.data(), q);
        y[i] = acc;
    }
}

std::vector<double> ControlSystem::step_euler(std::span<const double> u, double dt) {
    // Clamping to the inputs actually given makes missing inputs contribute nothing instead of
    // being read.
    const std::uint64_t q = std::min<std::uint64_t>(num_inputs, u.size());
    check_step(state.size(), q);
    std::vector<double> dx, y;
    euler_step(u, q, dt, dx, y);
    return y;
}

std::vector<double> ControlSystem::step_response(double dt, std::uint64_t n_steps) {
    // q is 0 when the system has no inputs, so the unit input is then never read.
    const std::uint64_t q = std::min<std::uint64_t>(num_inputs, 1);
    // Everything is checked against the zero state of n values before the
    // present state is discarded.
    num::check_alloc(order, sizeof(double));
    check_step(order, q);
    if (n_steps > 0 && num_outputs == 0)
        throw std::invalid_argument("num_outputs must be at least 1 for a step response");
    num::check_alloc(n_steps, sizeof(double));
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(n_steps));
    state.assign(static_cast<std::size_t>(order), 0.0);
    const double unit[1] = {1.0};
    std::vector<double> dx, y;
    // Ctrl-C ends the call between two whole steps; `state` is then the one
    // after the steps done.
    const std::uint64_t work = work_product(order + num_outputs + 1, state.size() + q + 1);
    for (std::uint64_t s = 0; s < n_steps; ++s) {
        poll_interrupt(work);
        euler_step(unit, q, dt, dx, y);
        // y[0] exists here because num_outputs ≥ 1 was required whenever any step runs.
        out.push_back(y[0]);
    }
    return out;
}

double ControlSystem::frequency_gain(double f) const {
    if (order != 1) return 1.0;
    require_length("a_matrix", 1, a_matrix.size());
    const double a = a_matrix[0];
    // The negated test also sends a NaN pole to the fallback of 1.
    if (!(a < 0.0)) return 1.0;
    require_length("b_matrix", 1, b_matrix.size());
    const double tau = -1.0 / a;
    const double omega = 6.283185307179586 * f;
    const double wt = omega * tau;
    // Example: a = −1, b = 1, f = 1/(2π) gives tau = 1 and wt = 1, so the gain is 1/√2 ≈ 0.707.
    return tau * b_matrix[0] / std::sqrt(wt * wt + 1.0);
}

}  // namespace quorvindel::constraints
