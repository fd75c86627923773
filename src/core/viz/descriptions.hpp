// Data holders for renderers outside this module: transfer functions, a
// voxel grid, particle sets and a debug-primitive overlay. They store,
// sample and count; none of them draws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/viz/colormap.hpp"

namespace quorvindel::viz {

struct TransferPoint {
    Rgba color{};
    double position = 0.0;
};

// Piecewise-linear colour and opacity over a scalar; points in ascending
// order of position.
struct TransferFunction {
    std::vector<TransferPoint> points;

    static TransferFunction simple(const Rgba& low, const Rgba& high) { return {{{low, 0.0}, {high, 1.0}}}; }
    Rgba sample(double t) const;
};

struct VolumeRenderer {
    std::vector<double> data;  // one scalar per voxel, x fastest, then y, then z
    std::array<std::uint32_t, 3> dims{};
    std::array<double, 6> bounds{};
    std::vector<TransferPoint> transfer;

    // The voxel's scalar; 0.0 for an index outside its dimension or a voxel
    // past the end of the data.
    double sample_at(std::uint32_t ix, std::uint32_t iy, std::uint32_t iz) const;
};

struct ParticleRenderer {
    std::vector<double> positions;  // x0, y0, z0, x1, ...
    std::vector<double> radii;
    std::vector<double> colors;  // r, g, b, a per particle
    std::optional<Colormap> colormap;

    explicit ParticleRenderer(std::vector<double> positions);
    std::size_t particle_count() const { return positions.size() / 3; }
    void set_uniform_radius(double radius);
    void set_colors_from_scalars(const std::vector<double>& scalars, const Colormap& cmap);
};

struct DebugSphere {
    std::array<double, 3> center;
    double radius;
    Rgba color;
};
struct DebugBox {
    std::array<double, 3> min, max;
    Rgba color;
};
struct DebugArrow {
    std::array<double, 3> start, end;
    double shaft_radius;
    Rgba color;
};
struct DebugText {
    std::array<double, 3> position;
    Rgba color;
    double size;
    std::string text;
};
struct DebugContactPoint {
    std::array<double, 3> position, normal;
    double depth;
    Rgba color;
};
using DebugPrimitive = std::variant<DebugSphere, DebugBox, DebugArrow, DebugText, DebugContactPoint>;

struct DebugOverlay {
    std::vector<DebugPrimitive> primitives;
    Rgba default_color{0.0, 1.0, 0.0, 1.0};

    Rgba pick(const std::optional<Rgba>& c) const { return c ? *c : default_color; }
};

}  // namespace quorvindel::viz
