// Analytic colour scales (no lookup tables) and single-value tone mapping.
#pragma once

#include <array>
#include <cstdint>

namespace quorvindel::viz {

enum class ColormapKind : std::uint8_t {
    Viridis = 0,
    Plasma = 1,
    Magma = 2,
    Inferno = 3,
    Turbo = 4,
    Greys = 5,
    RdBu = 6,
    Spectral = 7,
    Coolwarm = 8,
    Hot = 9,
    Jet = 10,
};

enum class ToneMapping : std::uint8_t { Reinhard = 0, Aces = 1, Filmic = 2, Linear = 3 };

using Rgba = std::array<double, 4>;

// Clamp to [0, 1] that passes NaN through (NaN is neither below nor above).
inline double clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

// The shared mapping of t (clamped to [0, 1]) to r, g, b under `kind`, with
// `alpha` as the fourth component.
Rgba map_color(ColormapKind kind, double alpha, double t);

struct Colormap {
    double vmin = 0.0;
    double vmax = 1.0;
    double alpha = 1.0;
    ColormapKind kind = ColormapKind::Viridis;

    static Colormap make(ColormapKind kind, double vmin, double vmax) { return {vmin, vmax, 1.0, kind}; }

    // (value − vmin)/(vmax − vmin) clamped to [0, 1]; 0.5 for a range narrower
    // than 1e-15.
    double normalize(double value) const;
    Rgba map_value(double t) const { return map_color(kind, alpha, t); }
    Rgba map_scalar(double value) const { return map_value(normalize(value)); }
};

struct PostProcessor {
    double gamma = 2.2;
    double exposure = 1.0;
    ToneMapping tone_mapping = ToneMapping::Aces;

    static PostProcessor passthrough() { return {1.0, 1.0, ToneMapping::Linear}; }
    double apply_tone_mapping(double hdr) const;
};

}  // namespace quorvindel::viz
