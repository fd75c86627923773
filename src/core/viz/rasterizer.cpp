#include "core/viz/rasterizer.hpp"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "common/numeric.hpp"

namespace quorvindel::viz {

namespace {

struct ScreenVertex {
    double x, y, z;
    float r, g, b;
};

// Phong term with L = (1, 1, 1)/√3 and V = (0, 0, 1):
// I = clamp(0.15 + max(N·L, 0) + 0.4·max(R·V, 0)^16), R = 2(N·L)N − L.
double intensity(double nx, double ny, double nz) {
    constexpr double l = 0.5773502691896258;
    const double ndl = nx * l + ny * l + nz * l;
    const double rz = 2.0 * ndl * nz - l;  // R·V with V = (0, 0, 1)
    const double s1 = rz > 0.0 ? rz : 0.0;
    const double s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    return clamp01(0.15 + (ndl > 0.0 ? ndl : 0.0) + 0.4 * s16);
}

std::uint32_t to_u32(double v) { return num::saturating_cast<std::uint32_t>(v); }

std::uint8_t to_byte(double c) { return num::saturating_cast<std::uint8_t>(255.0 * clamp01(c)); }

}  // namespace

std::size_t image_bytes(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    if (pixels >= (std::uint64_t{1} << 32)) throw std::length_error("image of 2^32 pixels or more is too large");
    // Four colour bytes and one double of depth per pixel.
    num::check_alloc(pixels, 4 + sizeof(double));
    return static_cast<std::size_t>(pixels * 4);
}

void render_mesh(const RenderInput& in, std::uint8_t* image) {
    const std::size_t pixels = std::size_t(in.width) * std::size_t(in.height);
    for (std::size_t k = 0; k < pixels; ++k) std::memcpy(image + 4 * k, in.background.data(), 4);

    const std::vector<double>& v = *in.vertices;
    const std::vector<double>& nrm = *in.normals;
    const std::vector<std::uint32_t>& idx = *in.indices;
    if (v.size() < 3 || in.width == 0 || in.height == 0 || idx.size() < 3) return;

    std::unique_ptr<double[]> depth(new double[pixels]);
    std::fill_n(depth.get(), pixels, std::numeric_limits<double>::max());

    // Fit |x| and |y| of every group of at least two numbers into [−1, 1].
    double m = 0.0;
    for (std::size_t i = 0; i + 1 < v.size(); i += 3) {
        m = num::max_ignore_nan(m, std::fabs(v[i]));
        m = num::max_ignore_nan(m, std::fabs(v[i + 1]));
    }
    const double s = m < 1e-15 ? 1.0 : 1.0 / m;
    const double w = static_cast<double>(in.width);
    const double h = static_cast<double>(in.height);
    const std::size_t vcount = v.size() / 3;
    const bool mapped = in.scalars && in.colormap;

    auto screen = [&](std::size_t i) {
        ScreenVertex sv;
        sv.x = w * (v[3 * i] * s * 0.4 + 0.5);
        sv.y = h * (1.0 - (v[3 * i + 1] * s * 0.4 + 0.5));
        sv.z = v[3 * i + 2];
        double nx = 0.0, ny = 0.0, nz = 1.0;
        if (3 * i + 2 < nrm.size()) {
            nx = nrm[3 * i];
            ny = nrm[3 * i + 1];
            nz = nrm[3 * i + 2];
        }
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len < 1e-15) {
            nx = 0.0;
            ny = 0.0;
            nz = 1.0;
        } else {
            nx /= len;
            ny /= len;
            nz /= len;
        }
        std::array<double, 3> c = in.base_color;
        if (mapped) {
            const double sc = i < in.scalars->size() ? (*in.scalars)[i] : 0.0;
            const Rgba rgba = in.colormap->map_scalar(sc);
            c = {rgba[0], rgba[1], rgba[2]};
        }
        const double li = intensity(nx, ny, nz);
        sv.r = static_cast<float>(c[0] * li);
        sv.g = static_cast<float>(c[1] * li);
        sv.b = static_cast<float>(c[2] * li);
        return sv;
    };

    const std::uint32_t wmax = in.width - 1;
    const std::uint32_t hmax = in.height - 1;
    const std::size_t tris = idx.size() / 3;
    for (std::size_t t = 0; t < tris; ++t) {
        const std::uint32_t i0 = idx[3 * t], i1 = idx[3 * t + 1], i2 = idx[3 * t + 2];
        if (i0 >= vcount || i1 >= vcount || i2 >= vcount) continue;
        const ScreenVertex a = screen(i0), b = screen(i1), c = screen(i2);

        const double minx = num::min_ignore_nan(num::min_ignore_nan(a.x, b.x), c.x);
        const double maxx = num::max_ignore_nan(num::max_ignore_nan(a.x, b.x), c.x);
        const double miny = num::min_ignore_nan(num::min_ignore_nan(a.y, b.y), c.y);
        const double maxy = num::max_ignore_nan(num::max_ignore_nan(a.y, b.y), c.y);
        const std::uint32_t xmin = to_u32(std::floor(num::max_ignore_nan(minx, 0.0)));
        const std::uint32_t xmax = std::min(to_u32(std::ceil(maxx)), wmax);
        const std::uint32_t ymin = to_u32(std::floor(num::max_ignore_nan(miny, 0.0)));
        const std::uint32_t ymax = std::min(to_u32(std::ceil(maxy)), hmax);
        if (xmin > xmax || ymin > ymax) continue;

        const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-8) continue;

        const double dx01 = b.x - a.x, dy01 = b.y - a.y;
        const double dx12 = c.x - b.x, dy12 = c.y - b.y;
        const double dx20 = a.x - c.x, dy20 = a.y - c.y;
        const double ar = a.r, ag = a.g, ab = a.b;
        const double br = b.r, bg = b.g, bb = b.b;
        const double cr = c.r, cg = c.g, cb = c.b;
        for (std::uint32_t py = ymin; py <= ymax; ++py) {
            const double cy = static_cast<double>(py) + 0.5;
            // The row terms of the three edge functions, hoisted unchanged.
            const double r0 = (cy - a.y) * dx01;
            const double r1 = (cy - b.y) * dx12;
            const double r2 = (cy - c.y) * dx20;
            const std::size_t row = std::size_t(py) * in.width;
            for (std::uint32_t px = xmin; px <= xmax; ++px) {
                const double cx = static_cast<double>(px) + 0.5;
                const double e0 = r0 - (cx - a.x) * dy01;
                const double e1 = r1 - (cx - b.x) * dy12;
                const double e2 = r2 - (cx - c.x) * dy20;
                const bool inside = (e0 >= 0.0 && e1 >= 0.0 && e2 >= 0.0) || (e0 <= 0.0 && e1 <= 0.0 && e2 <= 0.0);
                if (!inside) continue;
                const double w0 = e1 / area, w1 = e2 / area, w2 = e0 / area;
                const double z = w0 * a.z + w1 * b.z + w2 * c.z;
                const std::size_t k = row + px;
                if (!(z < depth[k])) continue;
                depth[k] = z;
                std::uint8_t* p = image + 4 * k;
                p[0] = to_byte(w0 * ar + w1 * br + w2 * cr);
                p[1] = to_byte(w0 * ag + w1 * bg + w2 * cg);
                p[2] = to_byte(w0 * ab + w1 * bb + w2 * cb);
                p[3] = 255;
            }
        }
    }
}

}  // namespace quorvindel::viz
