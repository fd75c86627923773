// ColormapKind, PyColormap, ToneMapping and PyPostProcessor.
#include "bindings/common/bindings.hpp"
#include "bindings/viz/viz_parts.hpp"
#include "core/viz/colormap.hpp"

namespace quorvindel::py {

namespace viz = quorvindel::viz;

// Each pair gives one ColormapKind value a Python member name. A value without an entry here has
// no Python name and cannot be passed from Python.
void bind_viz_colormap_kind(nb::module_& sub) {
    using K = viz::ColormapKind;
    bind_enum<K>(sub, "ColormapKind",
                 "Colour scale used to map scalars to colours.\n\n"
                 "Each scale is a closed-form approximation (a polynomial of degree three or less, or an HSV hue\n"
                 "sweep), not the published colormap of that name; Turbo is the same sweep as Jet.",
                 {{"Viridis", K::Viridis},
                  {"Plasma", K::Plasma},
                  {"Magma", K::Magma},
                  {"Inferno", K::Inferno},
                  {"Turbo", K::Turbo},
                  {"Greys", K::Greys},
                  {"RdBu", K::RdBu},
                  {"Spectral", K::Spectral},
                  {"Coolwarm", K::Coolwarm},
                  {"Hot", K::Hot},
                  {"Jet", K::Jet}});
}

void bind_viz_colormap(nb::module_& sub) {
    auto cls = add_class<viz::Colormap>(
        sub, "PyColormap",
        "Analytic colour scale mapping scalars in [vmin, vmax] to RGBA.\n\n"
        "The scales are cubic or simpler approximations, not the published colormaps of the same names:\n"
        "Viridis ends at (0.15, 0.79, 0.0) where the published viridis ends at (0.99, 0.91, 0.14), and\n"
        "Plasma and Jet differ as much. Alpha is 1.0.");
    cls.def(
        "__init__",
        [](viz::Colormap* self, viz::ColormapKind kind, double vmin, double vmax) {
            // Nanobind hands the custom __init__ uninitialised storage, and placement new builds
            // the object there from the make factory. If make throws, nothing is constructed and
            // the exception reaches the caller.
            new (self) viz::Colormap(viz::Colormap::make(kind, vmin, vmax));
        },
        nb::arg("kind"), nb::arg("vmin"), nb::arg("vmax"));
    // The three presets fix the range to [0, 1], so for any value in that range map_scalar and
    // map_value give the same colour.
    cls.def_static(
        "viridis", [] { return viz::Colormap::make(viz::ColormapKind::Viridis, 0.0, 1.0); },
        "Viridis-like cubic over [0, 1], from (0.27, 0.0, 0.53) to (0.15, 0.79, 0.0); not the published\n"
        "viridis, which ends at (0.99, 0.91, 0.14).");
    cls.def_static(
        "plasma", [] { return viz::Colormap::make(viz::ColormapKind::Plasma, 0.0, 1.0); },
        "Plasma-like ramp over [0, 1]: red 0.9t + 0.05, green 4t(1 - t), blue 1 - 1.2t (clamped), from\n"
        "(0.05, 0.0, 1.0) through (0.5, 1.0, 0.4) to (0.95, 0.0, 0.0); not the published plasma.");
    cls.def_static(
        "jet", [] { return viz::Colormap::make(viz::ColormapKind::Jet, 0.0, 1.0); },
        "Jet-like full-saturation hue sweep over [0, 1] from blue (0, 0, 1) through green to red (1, 0, 0);\n"
        "not the published jet, which runs from dark blue (0, 0, 0.5) to dark red (0.5, 0, 0).");
    // Example: with vmin 0 and vmax 10, 2.5 gives 0.25, 15 gives 1.0 and -3 gives 0.0. When vmin
    // equals vmax, every value gives 0.5.
    cls.def("normalize", &viz::Colormap::normalize, nb::arg("value"),
            "(value - vmin) / (vmax - vmin) clamped to [0, 1]; 0.5 when vmax and vmin differ by less "
            "than 1e-15.");
    cls.def("map_value", &viz::Colormap::map_value, nb::arg("t"), "Colour [r, g, b, a] at t (clamped to [0, 1]).");
    // Example: a colormap over [-1, 1] turns 0 into t = 0.5 and then returns map_value(0.5).
    cls.def("map_scalar", &viz::Colormap::map_scalar, nb::arg("value"),
            "Colour [r, g, b, a] of a raw value: normalize, then map_value.");
}

void bind_viz_tone_mapping(nb::module_& sub) {
    using T = viz::ToneMapping;
    bind_enum<T>(sub, "ToneMapping", "Tone curve mapping high-dynamic-range values to display values.",
                 {{"Reinhard", T::Reinhard}, {"Aces", T::Aces}, {"Filmic", T::Filmic}, {"Linear", T::Linear}});
}

void bind_viz_post_processor(nb::module_& sub) {
    auto cls = add_class<viz::PostProcessor>(sub, "PyPostProcessor",
                                             "Exposure, tone curve and gamma for high-dynamic-range values.");
    // passthrough differs from this default in both curve and gamma, so code that needs values in
    // [0, 1] returned unchanged must use passthrough.
    cls.def(nb::init<>(), "ACES tone curve, exposure 1.0, gamma 2.2.");
    cls.def_static("passthrough", &viz::PostProcessor::passthrough,
                   "Linear curve clamped to [0, 1], exposure 1.0, gamma 1.0.");
    // Example: with passthrough, 0.5 stays 0.5 and 2.0 becomes 1.0 through the clamp. With the
    // default gamma of 2.2, the curve's output is then raised to 1/2.2.
    cls.def("apply_tone_mapping", &viz::PostProcessor::apply_tone_mapping, nb::arg("hdr"),
            "Display value of hdr: exposure, then the tone curve, then the power 1/gamma.");
}

}  // namespace quorvindel::py
