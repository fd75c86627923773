/*
 * Evaluates the colour scales as cubic fits, piecewise ramps or an HSV sector rule, and tone maps
 * single HDR values. Colormap::map_scalar chains normalize into map_color, which clamps t before
 * choosing a case; apply_tone_mapping scales by exposure, applies the chosen curve and then the
 * gamma.
 */
#include "core/viz/colormap.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace quorvindel::viz {

namespace {

// Sector form of HSV with h6 = 6·hue; the colormaps only reach sectors 0 to 4.
Rgba hue_rule(double h6, double s, double v, double alpha) {
    const std::int32_t i = num::saturating_cast<std::int32_t>(std::floor(h6));
    // f is the position within the sector; p, q and w are the low, falling and rising channel
    // levels.
    const double f = h6 - static_cast<double>(i);
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double w = v * (1.0 - s * (1.0 - f));
    switch (i % 6) {
        case 0: return {v, w, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, w, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {w, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

}  // namespace

Rgba map_color(ColormapKind kind, double alpha, double t) {
    t = clamp01(t);
    switch (kind) {
        case ColormapKind::Viridis: {
            const double t2 = t * t;
            const double t3 = t2 * t;
            return {clamp01(0.2777 * t3 - 0.8673 * t2 + 0.4756 * t + 0.2665),
                    clamp01(-0.0955 * t3 + 0.5925 * t2 + 0.2843 * t + 0.0038),
                    clamp01(-1.0803 * t3 + 1.1215 * t2 - 0.6424 * t + 0.5305), alpha};
        }
        case ColormapKind::Plasma:
            return {clamp01(0.9 * t + 0.05), clamp01(4.0 * t * (1.0 - t)), clamp01(1.0 - 1.2 * t), alpha};
        case ColormapKind::Magma:
            return {clamp01(1.1 * t), clamp01(0.9 * t * t), t < 0.5 ? clamp01(1.5 * t) : clamp01(1.5 - 1.5 * t), alpha};
        case ColormapKind::Inferno: return {clamp01(1.2 * t), clamp01(0.8 * t * t), clamp01(0.4 * (1.0 - t)), alpha};
        case ColormapKind::Turbo:
        case ColormapKind::Jet:
            // Blue through green to red; 0.667 is the literal constant, not 2/3.
            return hue_rule((1.0 - t) * 0.667 * 6.0, 1.0, 1.0, alpha);
        case ColormapKind::Greys: return {t, t, t, alpha};
        case ColormapKind::RdBu:
            if (t < 0.5) {
                // Blue {0.3, 0.3, 1} at t = 0 lightens to white as t nears 0.5, where the red half
                // also starts at c = 1, so the scale is continuous.
                const double c = 0.3 + 0.7 * (2.0 * t);
                return {c, c, 1.0, alpha};
            } else {
                const double c = 0.3 + 0.7 * (1.0 - 2.0 * (t - 0.5));
                return {1.0, c, c, alpha};
            }
        // Saturation 0.9 keeps the low channel at 0.09: t = 0 gives {0.9, 0.09, 0.09}, and t = 1
        // stops at h6 = 4.998 in sector 4.
        case ColormapKind::Spectral: return hue_rule(t * 0.833 * 6.0, 0.9, 0.9, alpha);
        case ColormapKind::Coolwarm:
            // The cool half fades towards grey-blue and the warm half starts at
            // full warmth: the scale jumps at t = 0.5.
            if (t < 0.5) {
                const double c = 0.3 + 0.4 * (2.0 * (0.5 - t));
                return {c, c, 0.9, alpha};
            } else {
                const double c = 0.3 + 0.4 * (1.0 - 2.0 * (t - 0.5));
                return {0.9, c, c, alpha};
            }
        case ColormapKind::Hot: return {clamp01(3.0 * t), clamp01(3.0 * t - 1.0), clamp01(3.0 * t - 2.0), alpha};
    }
    return {t, t, t, alpha};
}

double Colormap::normalize(double value) const {
    const double range = vmax - vmin;
    // An inverted range still maps, but reversed: vmin 1, vmax 0 and a value of 0.25 give t =
    // 0.75.
    if (std::fabs(range) < 1e-15) return 0.5;
    double t = (value - vmin) / range;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return t;
}

double PostProcessor::apply_tone_mapping(double hdr) const {
    const double x = hdr * exposure;
    double y = x;
    switch (tone_mapping) {
        case ToneMapping::Reinhard: y = x / (1.0 + x); break;
        case ToneMapping::Aces:
            // Narkowicz's fit of the ACES filmic curve.
            y = clamp01(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14));
            break;
        case ToneMapping::Filmic: {
            // Inputs up to 0.004 map to 0, and the denominator exceeds the numerator for xp ≥ 0,
            // so the result stays below 1 without a clamp.
            const double xp = num::max_ignore_nan(x - 0.004, 0.0);
            y = xp * (6.2 * xp + 0.5) / (xp * (6.2 * xp + 1.7) + 0.06);
            break;
        }
        case ToneMapping::Linear: y = clamp01(x); break;
    }
    // With the default gamma of 2.2, a mapped 0.5 becomes about 0.73; the passthrough gamma of 1
    // leaves y unchanged.
    return std::pow(y, 1.0 / gamma);
}

}  // namespace quorvindel::viz
