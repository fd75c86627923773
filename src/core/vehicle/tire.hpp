// Tire force models: Pacejka's Magic Formula, the saturating linear Fiala
// model and a plain linear model, plus the slip definitions that feed them.
#pragma once

#include <utility>
#include <variant>

namespace quorvindel::vehicle {

// Magic Formula coefficients. The lateral set applies to a slip angle in
// degrees, the longitudinal set to a slip ratio in percent.
struct PacejkaCoeffs {
    double b = 0.0;  // stiffness factor B
    double c = 0.0;  // shape factor C
    double d = 0.0;  // peak factor D, as a fraction of the normal load
    double e = 0.0;  // curvature factor E

    static PacejkaCoeffs road_lateral() { return {10.0, 1.9, 1.0, 0.97}; }
    static PacejkaCoeffs slick_lateral() { return {12.0, 2.0, 1.4, 0.95}; }
    static PacejkaCoeffs road_longitudinal() { return {11.0, 1.65, 1.0, 0.0}; }
};

struct FialaParams {
    double cornering_stiffness = 0.0;  // N/rad
    double mu = 0.0;                   // friction coefficient

    // Linear in alpha up to the friction limit mu·fz, constant beyond it.
    double lateral_force(double alpha, double fz) const;
};

// The three force models with their parameters.
struct PacejkaKind {
    PacejkaCoeffs lateral;
    PacejkaCoeffs longitudinal;
};
struct FialaKind {
    FialaParams params;
};
struct LinearKind {
    double cornering_stiffness = 0.0;     // N/rad
    double longitudinal_stiffness = 0.0;  // per unit slip ratio and newton of load
};
using TireModelKind = std::variant<PacejkaKind, FialaKind, LinearKind>;

// Per-tire record. The kind is fixed when the record is made.
struct TireModel {
    TireModelKind kind;
    double radius = 0.0;           // m
    double width = 0.0;            // m
    double unloaded_radius = 0.0;  // m

    static TireModel road_pacejka(double radius);
    static TireModel slick_pacejka(double radius);

    // (Fx, Fy) in N for slip angle alpha (rad), slip ratio kappa and normal
    // load fz (N). Allocates nothing.
    std::pair<double, double> compute_forces(double alpha, double kappa, double fz) const;
};

// D·sin(C·atan(B·x − E·(B·x − atan(B·x)))), evaluated in the rearranged form
// atan(B·(atan(x·B)·(E/B) + (1 − E)·x)) whose order fixes the last bits.
double magic_formula(double x, const PacejkaCoeffs& k);

// Magic Formula of a slip angle in radians (converted to degrees), as a
// fraction of the normal load.
double pacejka_fy(double alpha, const PacejkaCoeffs& k);
// Magic Formula of a slip ratio (converted to percent), as a fraction of the
// normal load.
double pacejka_fx(double kappa, const PacejkaCoeffs& k);

// atan(−vy / vx); 0 while |vx| < 1e-4.
double compute_slip_angle(double vy, double vx);
// (wheel − vehicle) / max(|wheel|, |vehicle|, 1e-4): positive under drive
// slip, negative under brake slip.
double compute_slip_ratio(double wheel_speed, double vehicle_speed);

}  // namespace quorvindel::vehicle
