/*
 * Computes tyre forces. The Pacejka kind scales the magic formula by fz, with slip angle in
 * degrees and slip ratio in percent. The Fiala kind gives only a lateral force, saturated at
 * mu·fz. The linear kind is proportional. compute_forces() returns (longitudinal, lateral) for
 * each kind. The slip helpers turn contact-patch velocities into the alpha and kappa it expects.
 */
#include "core/vehicle/tire.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::vehicle {

namespace {
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kPercent = 100.0;
}  // namespace

double magic_formula(double x, const PacejkaCoeffs& k) {
    const double s = std::atan(x * k.b);
    // Forms D·sin(C·atan(B·phi)), where phi = (1 − E)x + (E/B)·atan(Bx).
    const double phi = s * (k.e / k.b) + (1.0 - k.e) * x;
    const double t = std::atan(phi * k.b);
    return std::sin(t * k.c) * k.d;
}

double pacejka_fy(double alpha, const PacejkaCoeffs& k) { return magic_formula(alpha * kDegPerRad, k); }

double pacejka_fx(double kappa, const PacejkaCoeffs& k) { return magic_formula(kappa * kPercent, k); }

double FialaParams::lateral_force(double alpha, double fz) const {
    const double a = alpha * (-cornering_stiffness);
    const double limit = fz * mu;
    // A NaN force or limit fails the comparison and passes through as a.
    if (std::fabs(a) > limit) return std::signbit(a) ? -limit : limit;
    return a;
}

TireModel TireModel::road_pacejka(double radius) {
    return {PacejkaKind{PacejkaCoeffs::road_lateral(), PacejkaCoeffs::road_longitudinal()}, radius, 0.225, radius};
}

TireModel TireModel::slick_pacejka(double radius) {
    return {PacejkaKind{PacejkaCoeffs::slick_lateral(), PacejkaCoeffs::road_longitudinal()}, radius, 0.3, radius};
}

std::pair<double, double> TireModel::compute_forces(double alpha, double kappa, double fz) const {
    if (const auto* p = std::get_if<PacejkaKind>(&kind)) {
        // Pure slip: each force depends on its own slip only.
        const double fy = pacejka_fy(alpha, p->lateral) * fz;
        const double fx = pacejka_fx(kappa, p->longitudinal) * fz;
        return {fx, fy};
    }
    if (const auto* f = std::get_if<FialaKind>(&kind)) return {0.0, f->params.lateral_force(alpha, fz)};
    const auto& l = std::get<LinearKind>(kind);
    return {fz * (kappa * l.longitudinal_stiffness), alpha * (-l.cornering_stiffness)};
}

double compute_slip_angle(double vy, double vx) {
    if (std::fabs(vx) < 1e-4) return 0.0;
    // atan, not atan2, so a reversing wheel still gives an angle in (−pi/2, pi/2).
    return std::atan(-vy / vx);
}

double compute_slip_ratio(double wheel_speed, double vehicle_speed) {
    const double m = num::max_ignore_nan(std::fabs(wheel_speed), std::fabs(vehicle_speed));
    // Normalised by the larger speed. Wheel 11 and vehicle 10 give 1/11 ≈ 0.091; both zero give 0.
    return (wheel_speed - vehicle_speed) / num::max_ignore_nan(m, 1e-4);
}

}  // namespace quorvindel::vehicle
