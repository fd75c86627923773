#include "core/vehicle/vehicle.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::vehicle {

namespace {

constexpr double kGravity = 9.81;

Vehicle preset(const TireModel& tire, double peak_torque, const Steering& steering, const WheelDynamics& wheel,
               const Suspension& suspension, double mass, const Vec3& inertia, double cog_height,
               const std::array<Vec3, kWheelCount>& wheel_positions) {
    Vehicle v;
    v.tires.fill(tire);
    v.drivetrain = Drivetrain::six_speed(peak_torque);
    v.steering = steering;
    v.wheels.fill(wheel);
    v.suspensions.fill(suspension);
    v.mass = mass;
    v.inertia = inertia;
    v.cog_height = cog_height;
    v.wheel_positions = wheel_positions;
    v.gear_display = 1;
    return v;
}

}  // namespace

Vehicle Vehicle::sedan() {
    return preset(TireModel::road_pacejka(0.32), 300.0, Steering(2.6, 1.5), WheelDynamics(1.5, 0.32),
                  Suspension::macpherson(), 1500.0, {2000.0, 2500.0, 3000.0}, 0.5,
                  {{{-0.75, -0.5, 1.3}, {0.75, -0.5, 1.3}, {-0.75, -0.5, -1.2}, {0.75, -0.5, -1.2}}});
}

Vehicle Vehicle::racing_car() {
    return preset(TireModel::slick_pacejka(0.3), 500.0, Steering(2.8, 1.4), WheelDynamics(1.0, 0.3),
                  Suspension::double_wishbone(), 700.0, {800.0, 1000.0, 1200.0}, 0.3,
                  {{{-0.7, -0.4, 1.6}, {0.7, -0.4, 1.6}, {-0.7, -0.4, -1.6}, {0.7, -0.4, -1.6}}});
}

double Vehicle::forward_speed() const {
    const double yaw = orientation[2];
    return velocity[0] * std::cos(yaw) + velocity[2] * std::sin(yaw);
}

double friction_limited(double f, double bound) {
    if (bound >= 0.0) {
        if (f > bound) return bound;
        if (f < 0.0) return 0.0;
        return f;
    }
    if (bound < 0.0) {
        if (f < bound) return bound;
        if (f > 0.0) return 0.0;
    }
    return f;
}

// The body frame turns with the yaw psi: forward (cos psi, sin psi) and the
// tire's lateral (+Fy) axis (-sin psi, cos psi) in the world x-z plane, so
// that forward_speed is the forward component and a tire force (Fx, Fy) has
// the world components (Fx cos psi - Fy sin psi, Fx sin psi + Fy cos psi).
//
// Each wheel's slip ratio comes from its spin against the signed forward
// speed, and its slip angle from the chassis velocity, less the steering
// angle at the front (planar point mass: the yaw rate and the wheel
// positions play no part). The tire force they give is a friction force, and the
// wheel-and-chassis pair it acts on is stiff: applied explicitly it would
// overshoot the rolling speed every step and chatter. So each force is
// limited to what brings its contact-patch sliding to zero within the step
// (friction_limited): longitudinally against the wheel's spin (or the wheel
// held by its brake) plus a quarter of the chassis mass, laterally against
// that quarter of the mass.
void Vehicle::step(double dt, double throttle, double brake, double steer) {
    // Steering input within [-1, 1] (NaN passes through), then the front
    // wheel angle within the wheel-angle limit.
    double s = steer < -1.0 ? -1.0 : steer;
    s = s > 1.0 ? 1.0 : s;
    steering.input = s;
    const double delta = steering.front_angle();

    const double yaw = orientation[2];
    const double cos_yaw = std::cos(yaw), sin_yaw = std::sin(yaw);
    const double u = velocity[0] * cos_yaw + velocity[2] * sin_yaw;
    const double lateral = velocity[2] * cos_yaw - velocity[0] * sin_yaw;
    const double reference_speed = num::max_ignore_nan(std::fabs(u), 0.01);

    std::array<double, kWheelCount> slip;
    for (std::size_t k = 0; k < kWheelCount; ++k) {
        slip[k] = compute_slip_ratio(wheels[k].omega * wheels[k].radius, u);
        wheels[k].slip_ratio = slip[k];
    }

    // Anti-lock braking sees brake slip only while the brake is applied.
    std::array<double, kWheelCount> control_slip = slip;
    if (!(brake > 0.0))
        for (double& x : control_slip)
            if (x < 0.0) x = 0.0;
    const double desired_yaw_rate = (reference_speed / 2.6) * delta;
    const auto [throttle_scale, brake_scale] = stability.update(control_slip, desired_yaw_rate, angular_velocity[1]);

    const double drive_torque = drivetrain.wheel_torque(throttle * throttle_scale) * 0.5;  // per rear wheel
    const double brake_torque = brake * brake_scale * 2000.0;                              // per wheel
    const double fz = mass * kGravity * 0.25;
    const double mass_share = mass * 0.25;
    // Slip angles are taken against the direction of travel, so that a tire
    // of a reversing vehicle still opposes its sliding; the steering angle
    // then enters with the opposite sign.
    const double body_slip_angle = compute_slip_angle(lateral, std::fabs(u));
    const double front_steer = u < 0.0 ? -delta : delta;

    auto drive_wheel = [&](std::size_t k, double torque, double steer_angle, double lateral_sliding) {
        WheelDynamics& w = wheels[k];
        const double alpha = body_slip_angle - steer_angle;
        const auto [fx_tire, fy_tire] = tires[k].compute_forces(alpha, slip[k], fz);
        const double free_spin = spin_after(w.omega, torque, brake_torque, 0.0, w.radius, w.inertia, dt);
        const bool held = brake_torque > 0.0 && free_spin == 0.0;
        const double compliance = (held ? 0.0 : (w.radius * w.radius) / w.inertia) + 1.0 / mass_share;
        const double fx = friction_limited(fx_tire, (free_spin * w.radius - u) / (dt * compliance));
        const double fy = friction_limited(fy_tire, -(lateral_sliding * mass_share) / dt);
        w.slip_angle = alpha;
        w.fx = fx;
        w.fy = fy;
        w.fz = fz;
        w.grounded = true;
        w.omega = spin_after(w.omega, torque, brake_torque, fx, w.radius, w.inertia, dt);
    };
    // Rear-wheel drive; the front wheels carry no drive torque (-0.0 keeps
    // their spin update -T_b - r·Fx exact).
    drive_wheel(2, drive_torque, 0.0, lateral);
    drive_wheel(3, drive_torque, 0.0, lateral);
    const double front_sliding = u * std::sin(delta) + lateral * std::cos(delta);
    drive_wheel(0, -0.0, front_steer, front_sliding);
    drive_wheel(1, -0.0, front_steer, front_sliding);

    // Tire forces in world axes, summed FL + FR + RL + RR.
    std::array<double, kWheelCount> world_x, world_z;
    for (std::size_t k = 0; k < kWheelCount; ++k) {
        world_x[k] = wheels[k].fx * cos_yaw - wheels[k].fy * sin_yaw;
        world_z[k] = wheels[k].fx * sin_yaw + wheels[k].fy * cos_yaw;
    }
    const double sum_x = world_x[0] + world_x[1] + world_x[2] + world_x[3];
    const double sum_z = world_z[0] + world_z[1] + world_z[2] + world_z[3];
    const double vx1 = velocity[0] + sum_x / mass * dt;
    const double vz = velocity[2] + (sum_z / mass - kGravity * std::sin(orientation[0])) * dt;
    // Quadratic drag on the x component, coefficient 0.3.
    const double vx = vx1 + (std::fabs(vx1) * (-0.3 * vx1)) / mass * dt;
    velocity[0] = vx;
    velocity[2] = vz;
    position[0] = position[0] + vx * dt;
    position[1] = position[1] + velocity[1] * dt;
    position[2] = position[2] + vz * dt;

    // Engine speed from the mean rear spin through the engaged ratio.
    const double rear_spin = (wheels[2].omega + wheels[3].omega) * 0.5;
    drivetrain.engine_rpm =
        engine_rpm_from_wheel(rear_spin, drivetrain.final_drive * drivetrain.current_ratio(), drivetrain.engine_curve);
    gear_display = static_cast<std::uint32_t>(drivetrain.current_gear + 1);
}

}  // namespace quorvindel::vehicle
