// Damped spring followers (semi-implicit Euler) and stateless interpolation.
#pragma once

#include <array>

#include "common/vec3.hpp"

namespace quorvindel::services {

// Stiffness k (unit mass) and damping c are clamped at 0 (NaN gives 0).
double spring_stiffness(double k);
double critical_damping(double k);  // 2 sqrt(k)

struct SpringFollower {
    double stiffness, damping, value, velocity = 0.0, target;

    SpringFollower(double initial, double k, double c) : stiffness(k), damping(c), value(initial), target(initial) {}
    double step(double dt);
};

struct SpringFollower3 {
    double stiffness, damping;
    Vec3 value, velocity{0.0, 0.0, 0.0};

    SpringFollower3(const Vec3& initial, double k, double c) : stiffness(k), damping(c), value(initial) {}
    Vec3 update(const Vec3& target, double dt);
};

double lerp(double a, double b, double t);
Vec3 lerp3(const Vec3& a, const Vec3& b, double t);
double remap(double value, double in_min, double in_max, double out_min, double out_max);
double exp_decay(double current, double target, double rate, double dt);
Vec3 exp_decay3(const Vec3& current, const Vec3& target, double rate, double dt);
double smoothstep(double edge0, double edge1, double x);

}  // namespace quorvindel::services
