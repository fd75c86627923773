// Software rasterizer: an orthographic view along z fitted to the mesh,
// per-vertex lighting with one fixed directional light, edge-function
// filling of each triangle's clipped bounding box, a depth buffer and
// interpolated colours, into an RGBA byte image.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/viz/colormap.hpp"

namespace quorvindel::viz {

struct RenderInput {
    const std::vector<double>* vertices = nullptr;
    const std::vector<double>* normals = nullptr;
    const std::vector<std::uint32_t>* indices = nullptr;
    std::array<double, 3> base_color{1.0, 1.0, 1.0};
    const std::vector<double>* scalars = nullptr;  // may be null
    const Colormap* colormap = nullptr;            // colour function; may be null
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::array<std::uint8_t, 4> background{0, 0, 0, 0};
};

// Whether the AVX2 span kernel runs (set at load time from
// cpu::simd_level(); tests switch it off to check the SSE2 and scalar
// kernels against it).
extern bool raster_use_avx2;

// Size of the image in bytes; throws std::length_error for 2^32 pixels or more.
std::size_t image_bytes(std::uint32_t width, std::uint32_t height);

// Draws into `image`, which must hold image_bytes(width, height) bytes.
void render_mesh(const RenderInput& in, std::uint8_t* image);

}  // namespace quorvindel::viz
