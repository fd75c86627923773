/*
 * Implements the lookups and colour fills of the viz data holders. A transfer function blends
 * linearly between the two points that bracket t. A volume turns three voxel indices into an
 * x-fastest offset with range checks. A particle set keeps one radius and four colour values per
 * complete position triple.
 */
#include "core/viz/descriptions.hpp"

#include <cmath>

namespace quorvindel::viz {

// Values at or beyond the first or last position take that end colour. Inside, points at 0.0 and
// 1.0 with t = 0.25 give w = 0.25, so each channel becomes a + 0.25·(b − a).
Rgba TransferFunction::sample(double t) const {
    const std::size_t n = points.size();
    if (n == 0) return {0.0, 0.0, 0.0, 0.0};
    if (n == 1) return points[0].color;
    if (t <= points[0].position) return points[0].color;
    if (t >= points[n - 1].position) return points[n - 1].color;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const TransferPoint& a = points[i];
        const TransferPoint& b = points[i + 1];
        if (t <= b.position) {
            const double span = b.position - a.position;
            // A zero-length span from duplicate positions takes a's colour instead of dividing by
            // zero.
            const double w = std::fabs(span) < 1e-15 ? 0.0 : (t - a.position) / span;
            Rgba c;
            for (int k = 0; k < 4; ++k) c[k] = a.color[k] + w * (b.color[k] - a.color[k]);
            return c;
        }
    }
    // Only a NaN t gets here (every comparison failed).
    return points[n - 1].color;
}

double VolumeRenderer::sample_at(std::uint32_t ix, std::uint32_t iy, std::uint32_t iz) const {
    const auto [nx, ny, nz] = dims;
    if (ix >= nx || iy >= ny || iz >= nz) return 0.0;
    // ix, iy, iz are within dims, so the voxel number is below nx·ny·nz < 2^96.
    using U128 = unsigned __int128;
    // For dims (4, 3, 2), voxel (1, 2, 1) gives 1 + 4·(2 + 3·1) = 21; data may hold fewer than
    // nx·ny·nz values.
    const U128 k = U128(ix) + U128(nx) * (U128(iy) + U128(ny) * U128(iz));
    if (k >= U128(data.size())) return 0.0;
    return data[static_cast<std::size_t>(k)];
}

// One or two trailing position values form no particle. Each particle starts with radius 0.05 and
// colour (0.8, 0.4, 0.1, 1).
ParticleRenderer::ParticleRenderer(std::vector<double> pos) : positions(std::move(pos)) {
    const std::size_t n = particle_count();
    radii.assign(n, 0.05);
    colors.reserve(4 * n);
    for (std::size_t j = 0; j < n; ++j) colors.insert(colors.end(), {0.8, 0.4, 0.1, 1.0});
}

void ParticleRenderer::set_uniform_radius(double radius) { radii.assign(particle_count(), radius); }

void ParticleRenderer::set_colors_from_scalars(const std::vector<double>& scalars, const Colormap& cmap) {
    colors.clear();
    const std::size_t n = particle_count();
    colors.reserve(4 * n);
    const double range = cmap.vmax - cmap.vmin;
    for (std::size_t j = 0; j < n; ++j) {
        double t = 0.5;
        // A range near zero puts every particle at the colormap's midpoint 0.5. Otherwise vmin 0,
        // vmax 10 and s = 2.5 give t = 0.25, and a particle past the end of scalars uses 0.0.
        if (!(std::fabs(range) < 1e-15)) {
            const double s = j < scalars.size() ? scalars[j] : 0.0;
            t = clamp01((s - cmap.vmin) / range);
        }
        const Rgba c = map_color(cmap.kind, cmap.alpha, t);
        colors.insert(colors.end(), c.begin(), c.end());
    }
    colormap = cmap;
}

}  // namespace quorvindel::viz
