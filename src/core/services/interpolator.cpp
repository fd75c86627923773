/*
 * Spring followers move a value toward a target with one damped-spring step per call. The other
 * functions are stateless interpolation and easing helpers.
 */
#include "core/services/interpolator.hpp"

#include <cmath>

namespace quorvindel::services {

double spring_stiffness(double k) { return std::fmax(k, 0.0); }
double critical_damping(double k) { return 2.0 * std::sqrt(k); }

namespace {
// One semi-implicit Euler step of x'' = -k (x - target) - c x'.
inline void spring_step(double k, double c, double target, double dt, double& x, double& v) {
    const double a = (-k) * (x - target) - c * v;
    // Velocity is updated first, and the new velocity moves x, which is the semi-implicit order.
    // Example: k=4, c=0, x=1, target 0 and dt 0.1 give v=-0.4, then x=0.96.
    v = a * dt + v;
    x = v * dt + x;
}
}  // namespace

double SpringFollower::step(double dt) {
    spring_step(stiffness, damping, target, dt, value, velocity);
    return value;
}

Vec3 SpringFollower3::update(const Vec3& target, double dt) {
    for (int i = 0; i < 3; ++i) spring_step(stiffness, damping, target[i], dt, value[i], velocity[i]);
    return value;
}

double lerp(double a, double b, double t) { return (b - a) * t + a; }

Vec3 lerp3(const Vec3& a, const Vec3& b, double t) {
    return {lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t)};
}

double remap(double value, double in_min, double in_max, double out_min, double out_max) {
    // Equal input bounds give u = 0 and so return out_min rather than dividing by zero.
    const double u = in_max == in_min ? 0.0 : (value - in_min) / (in_max - in_min);
    return (out_max - out_min) * u + out_min;
}

double exp_decay(double current, double target, double rate, double dt) {
    return (current - target) * std::exp((-rate) * dt) + target;
}

Vec3 exp_decay3(const Vec3& current, const Vec3& target, double rate, double dt) {
    const double g = std::exp((-rate) * dt);
    return {(current[0] - target[0]) * g + target[0], (current[1] - target[1]) * g + target[1],
            (current[2] - target[2]) * g + target[2]};
}

double smoothstep(double edge0, double edge1, double x) {
    double u = (x - edge0) / (edge1 - edge0);
    if (u < 0.0) u = 0.0;
    if (u > 1.0) u = 1.0;
    // Equals 3u^2 - 2u^3. Example: u = 0.5 gives 2 * 0.25 = 0.5.
    return (3.0 - (u + u)) * (u * u);
}

}  // namespace quorvindel::services
