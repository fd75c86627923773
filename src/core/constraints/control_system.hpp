// Continuous-time linear state-space system dx/dt = A x + B u, y = C x + D u,
// advanced by forward Euler. Matrices are flat row-major lists; the
// dimensions are stored beside them and never derived from their lengths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quorvindel::constraints {

struct ControlSystem {
    std::uint64_t order = 0;        // n
    std::vector<double> a_matrix;   // n×n
    std::vector<double> b_matrix;   // n×m
    std::vector<double> c_matrix;   // p×n
    std::vector<double> d_matrix;   // p×m
    std::uint64_t num_inputs = 0;   // m
    std::uint64_t num_outputs = 0;  // p
    std::vector<double> state;

    static ControlSystem first_order_lag(double tau);

    // x ← x + dt·(A x + B u); returns C x + D u with the new state. Inputs
    // beyond m are ignored, missing ones count as zero.
    std::vector<double> step_euler(std::span<const double> u, double dt);
    // Output 0 under a unit step on input 0 from a zero state, n_steps samples.
    std::vector<double> step_response(double dt, std::uint64_t n_steps);
    // Gain of a stable first-order system at f Hz; 1 for anything else.
    double frequency_gain(double f) const;

private:
    // Throws std::invalid_argument naming a matrix too short for a step with a
    // state of `state_len` values and `q` inputs used.
    void check_step(std::uint64_t state_len, std::uint64_t q) const;
    void euler_step(std::span<const double> u, std::uint64_t q, double dt, std::vector<double>& dx,
                    std::vector<double>& y);
};

}  // namespace quorvindel::constraints
