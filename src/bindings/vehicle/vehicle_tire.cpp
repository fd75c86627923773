// Tire coefficient records, the tire model kinds and PyTireModel, and the
// stand-alone tire functions of the vehicle submodule.
#include "bindings/common/bindings.hpp"
#include "bindings/common/variant_class.hpp"
#include "bindings/vehicle/vehicle_components.hpp"
#include "core/vehicle/tire.hpp"

namespace quorvindel::py {

namespace {

namespace veh = quorvindel::vehicle;

// Python face of a TireModelKind value. The variant classes derive from it
// and only fix which alternative is held; values never change after creation.
struct TireKindValue {
    // kind is the only state: the variant subclasses add no fields, so each one stores its
    // alternative here and reads it back with std::get.
    veh::TireModelKind kind;
};
struct TireKindPacejka : TireKindValue {};
struct TireKindFiala : TireKindValue {};
struct TireKindLinear : TireKindValue {};

// PacejkaCoeffs takes b, c, d, e in that order, the same order pacejka_fy and pacejka_fx use when
// they build coefficients from loose arguments.
void bind_pacejka_coeffs(nb::module_& sub) {
    auto cls = add_class<veh::PacejkaCoeffs>(sub, "PacejkaCoeffs", "Pacejka magic formula tire coefficients.");
    cls.def(nb::init<double, double, double, double>(), nb::arg("b"), nb::arg("c"), nb::arg("d"), nb::arg("e"))
        .def_static("road_lateral", &veh::PacejkaCoeffs::road_lateral, "Typical road tire lateral coefficients.")
        .def_static("slick_lateral", &veh::PacejkaCoeffs::slick_lateral, "Slick racing tire coefficients.")
        .def_static("road_longitudinal", &veh::PacejkaCoeffs::road_longitudinal,
                    "Typical road tire longitudinal coefficients.")
        .def_rw("b", &veh::PacejkaCoeffs::b, "Stiffness factor B.")
        .def_rw("c", &veh::PacejkaCoeffs::c, "Shape factor C.")
        .def_rw("d", &veh::PacejkaCoeffs::d, "Peak factor D (as fraction of Fz).")
        .def_rw("e", &veh::PacejkaCoeffs::e, "Curvature factor E.");
}

// lateral_force can be called on a FialaParams alone, with slip angle alpha and normal load fz,
// without building a PyTireModel.
void bind_fiala_params(nb::module_& sub) {
    auto cls = add_class<veh::FialaParams>(sub, "FialaParams", "Fiala tire model parameters.");
    cls.def(nb::init<double, double>(), nb::arg("cornering_stiffness"), nb::arg("mu"))
        .def("lateral_force", &veh::FialaParams::lateral_force, nb::arg("alpha"), nb::arg("fz"),
             "Compute lateral force given slip angle and normal load.")
        .def_rw("cornering_stiffness", &veh::FialaParams::cornering_stiffness, "Cornering stiffness (N/rad).")
        .def_rw("mu", &veh::FialaParams::mu, "Friction coefficient.");
}

void bind_tire_model_kind(nb::module_& sub) {
    auto base = add_class<TireKindValue>(sub, "TireModelKind", "Tire model selection.");
    // No __init__ is bound for TireModelKind itself; Python builds values through its subclasses
    // Pacejka, Fiala and Linear, each attached to this base by add_variant_class.
    no_constructor(base);

    auto pacejka = add_variant_class<TireKindPacejka>(
        base, "Pacejka",
        "Pacejka(lateral, longitudinal)\n\n"
        "Magic Formula tire: Fx = pacejka_fx(kappa) \u00b7 Fz and Fy = pacejka_fy(alpha) \u00b7 Fz, "
        "each from its own coefficients. Every PyTireModel carries this kind; "
        "no operation takes a TireModelKind value.",
        {"lateral", "longitudinal"});
    // The getters use std::get<PacejkaKind>, which throws std::bad_variant_access for any other
    // alternative. Since the structs sit in an anonymous namespace, only this __init__ stores into
    // a TireKindPacejka, and it always stores PacejkaKind.
    pacejka
        .def(
            "__init__",
            [](TireKindPacejka* self, const veh::PacejkaCoeffs& lateral, const veh::PacejkaCoeffs& longitudinal) {
                // The outer braces initialize the TireKindValue base of the empty subclass and the
                // inner braces initialize its kind member. The variant is therefore created
                // holding PacejkaKind{lateral, longitudinal}, with both coefficient records copied
                // in.
                new (self) TireKindPacejka{{veh::PacejkaKind{lateral, longitudinal}}};
            },
            nb::arg("lateral"), nb::arg("longitudinal"))
        .def_prop_ro(
            "lateral", [](const TireKindPacejka& v) { return std::get<veh::PacejkaKind>(v.kind).lateral; },
            "Lateral Magic Formula coefficients; a new PacejkaCoeffs copy.")
        .def_prop_ro(
            "longitudinal", [](const TireKindPacejka& v) { return std::get<veh::PacejkaKind>(v.kind).longitudinal; },
            "Longitudinal Magic Formula coefficients; a new PacejkaCoeffs copy.");

    // Fiala carries one unnamed payload and behaves as a 1-tuple.
    auto fiala = add_variant_class<TireKindFiala>(
        base, "Fiala",
        "Fiala(_0)\n\n"
        "Fiala tire: one FialaParams (item 0) giving a saturating lateral force and no "
        "longitudinal force. No operation takes a TireModelKind value.",
        {"_0"});
    // Fiala acts as a 1-tuple: len() is 1 and index 0 returns the FialaParams, so (params,) = kind
    // unpacks it. Python iteration falls back to __getitem__ here, yields one item and stops at
    // the IndexError for index 1.
    fiala
        .def(
            "__init__",
            [](TireKindFiala* self, const veh::FialaParams& params) {
                new (self) TireKindFiala{{veh::FialaKind{params}}};
            },
            nb::arg("_0"))
        .def_prop_ro("_0", [](const TireKindFiala& v) { return std::get<veh::FialaKind>(v.kind).params; })
        .def("__len__", [](const TireKindFiala&) { return 1; })
        .def("__getitem__", [](const TireKindFiala& v, USize index) {
            // Any index other than 0 raises IndexError with the message a real tuple gives. Index
            // 0 returns a copy of the params, because the lambda returns by value.
            if (index.get() != 0) throw nb::index_error("tuple index out of range");
            return std::get<veh::FialaKind>(v.kind).params;
        });

    auto linear =
        add_variant_class<TireKindLinear>(base, "Linear",
                                          "Linear(cornering_stiffness, longitudinal_stiffness)\n\n"
                                          "Linear tire: Fy = -cornering_stiffness \u00b7 alpha (N/rad) and "
                                          "Fx = longitudinal_stiffness \u00b7 kappa \u00b7 Fz. No operation takes a "
                                          "TireModelKind value.",
                                          {"cornering_stiffness", "longitudinal_stiffness"});
    // Linear stores its two stiffnesses as plain doubles through the same two-level brace
    // initialization; of the three kinds, it is the one built from numbers rather than a
    // coefficient record.
    linear
        .def(
            "__init__",
            [](TireKindLinear* self, double cornering_stiffness, double longitudinal_stiffness) {
                new (self) TireKindLinear{{veh::LinearKind{cornering_stiffness, longitudinal_stiffness}}};
            },
            nb::arg("cornering_stiffness"), nb::arg("longitudinal_stiffness"))
        .def_prop_ro(
            "cornering_stiffness",
            [](const TireKindLinear& v) { return std::get<veh::LinearKind>(v.kind).cornering_stiffness; },
            "Cornering stiffness (N/rad).")
        .def_prop_ro(
            "longitudinal_stiffness",
            [](const TireKindLinear& v) { return std::get<veh::LinearKind>(v.kind).longitudinal_stiffness; },
            "Longitudinal stiffness: force per unit slip ratio per newton of normal load.");
}

void bind_tire_model(nb::module_& sub) {
    auto cls = add_class<veh::TireModel>(sub, "PyTireModel", "Tire model for force computation.");
    // No __init__ is bound for PyTireModel; road_pacejka and slick_pacejka, each given the rolling
    // radius, create instances. radius, width and unloaded_radius stay writable afterwards.
    no_constructor(cls);
    // compute_forces takes slip angle alpha, slip ratio kappa and normal load fz in that order,
    // while its documented result puts the longitudinal force first, as (Fx, Fy).
    cls.def_static("road_pacejka", &veh::TireModel::road_pacejka, nb::arg("radius"),
                   "Create a Pacejka tire model for a road car.")
        .def_static("slick_pacejka", &veh::TireModel::slick_pacejka, nb::arg("radius"),
                    "Create a racing slick tire model.")
        .def("compute_forces", &veh::TireModel::compute_forces, nb::arg("alpha"), nb::arg("kappa"), nb::arg("fz"),
             "Compute combined lateral and longitudinal forces.\n\n"
             "Returns `(Fx, Fy)` \u2014 longitudinal and lateral forces in N.")
        .def_rw("radius", &veh::TireModel::radius, "Tire rolling radius (m).")
        .def_rw("width", &veh::TireModel::width, "Tire width (m).")
        .def_rw("unloaded_radius", &veh::TireModel::unloaded_radius, "Unloaded tire radius (m).");
}

}  // namespace

// The coefficient records are registered before TireModelKind, whose Pacejka and Fiala
// constructors take PacejkaCoeffs and FialaParams, and the kind is registered before PyTireModel.
void bind_tire_classes(nb::module_& sub) {
    bind_pacejka_coeffs(sub);
    bind_fiala_params(sub);
    bind_tire_model_kind(sub);
    bind_tire_model(sub);
}

void bind_tire_functions(nb::module_& sub) {
    // The lambda assembles PacejkaCoeffs{b, c, d, e} from four loose floats on every call. For
    // example, pacejka_fy(0.1, 10.0, 1.9, 1.0, 0.97) evaluates the core function at alpha 0.1 with
    // the same coefficients as PacejkaCoeffs(10.0, 1.9, 1.0, 0.97).
    add_function(
        sub, "pacejka_fy",
        [](double alpha, double b, double c, double d, double e) {
            return veh::pacejka_fy(alpha, veh::PacejkaCoeffs{b, c, d, e});
        },
        nb::arg("alpha"), nb::arg("b"), nb::arg("c"), nb::arg("d"), nb::arg("e"),
        "Compute the Pacejka magic formula lateral force Fy.\n\n"
        "Parameters follow the standard Pacejka notation.\n"
        "- `alpha` \u2014 slip angle in radians\n"
        "- `b` \u2014 stiffness factor\n"
        "- `c` \u2014 shape factor\n"
        "- `d` \u2014 peak value\n"
        "- `e` \u2014 curvature factor\n\n"
        "Returns the lateral force as a fraction of normal load (Fy / Fz).");
    // pacejka_fx uses the same pattern with kappa as the slip input, building a fresh
    // PacejkaCoeffs on each call.
    add_function(
        sub, "pacejka_fx",
        [](double kappa, double b, double c, double d, double e) {
            return veh::pacejka_fx(kappa, veh::PacejkaCoeffs{b, c, d, e});
        },
        nb::arg("kappa"), nb::arg("b"), nb::arg("c"), nb::arg("d"), nb::arg("e"),
        "Compute the Pacejka magic formula longitudinal force Fx.\n\n"
        "- `kappa` \u2014 slip ratio (dimensionless, -1 to 1)\n"
        "- `b` \u2014 stiffness factor\n"
        "- `c` \u2014 shape factor\n"
        "- `d` \u2014 peak value\n"
        "- `e` \u2014 curvature factor");
    add_function(sub, "compute_slip_angle", &veh::compute_slip_angle, nb::arg("vy"), nb::arg("vx"),
                 "Compute the slip angle from tire velocity components.\n\n"
                 "- `vy` \u2014 lateral velocity component of the tire contact point (m/s)\n"
                 "- `vx` \u2014 longitudinal velocity component (m/s)\n\n"
                 "Returns slip angle in radians.");
    // wheel_speed is the tire's peripheral speed, omega times R, not its angular rate, so a caller
    // holding omega multiplies by the radius before calling.
    add_function(sub, "compute_slip_ratio", &veh::compute_slip_ratio, nb::arg("wheel_speed"), nb::arg("vehicle_speed"),
                 "Compute the longitudinal slip ratio.\n\n"
                 "- `wheel_speed` \u2014 peripheral speed of the tire = omega * R (m/s)\n"
                 "- `vehicle_speed` \u2014 forward speed of the vehicle (m/s)\n\n"
                 "Returns slip ratio (dimensionless, positive = drive slip, negative = brake slip).");
}

}  // namespace quorvindel::py
