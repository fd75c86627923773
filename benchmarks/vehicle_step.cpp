// Core-only loop of the vehicle benchmark: the same steps as the Python loop
// of vehicle.py without the binding layer. Built and run by vehicle.py.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/vehicle/vehicle.hpp"

int main(int argc, char** argv) {
    const long steps = argc > 1 ? std::atol(argv[1]) : 1000000;
    auto car = quorvindel::vehicle::Vehicle::sedan();
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) car.step(0.01, 0.6, 0.0, 0.1);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Seconds, then the final state for the identity check.
    std::printf("%.17g %.17g %.17g %.17g\n", elapsed.count(), car.velocity[0], car.velocity[2], car.position[0]);
    return 0;
}
