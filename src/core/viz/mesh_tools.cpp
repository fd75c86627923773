/*
 * Builds and checks triangle mesh data held as flat arrays: three doubles per vertex and 32-bit
 * indices in triples. check_indices guards vertex_normals, which indexes without checks. The box
 * and sphere generators emit vertices, unit normals and index triples in one pass. hsv_to_rgb
 * converts colour by the six-sector formula.
 */
#include "core/viz/mesh_tools.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/number_format.hpp"
#include "common/numeric.hpp"

namespace quorvindel::viz {

void check_indices(const std::vector<double>& vertices, const std::vector<std::uint32_t>& indices) {
    const std::size_t count = vertices.size() / 3;
    // Only complete triples are checked; one or two trailing indices are ignored, as
    // vertex_normals ignores them.
    const std::size_t used = indices.size() / 3 * 3;
    for (std::size_t k = 0; k < used; ++k) {
        if (indices[k] >= count) {
            std::string msg = "vertex index ";
            msg += std::to_string(indices[k]);
            msg += " out of range for ";
            msg += std::to_string(count);
            msg += " vertices";
            throw std::out_of_range(msg);
        }
    }
}

std::vector<double> vertex_normals(const std::vector<double>& v, const std::vector<std::uint32_t>& idx) {
    std::vector<double> n(v.size(), 0.0);
    const std::size_t tris = idx.size() / 3;
    for (std::size_t t = 0; t < tris; ++t) {
        // These are offsets of each corner's x in v. The cross product below has twice the
        // triangle's area as its length: (0,0,0), (1,0,0), (0,1,0) give e1 = (1,0,0), e2 =
        // (0,1,0), f = (0,0,1).
        const std::size_t a = 3 * std::size_t(idx[3 * t]);
        const std::size_t b = 3 * std::size_t(idx[3 * t + 1]);
        const std::size_t c = 3 * std::size_t(idx[3 * t + 2]);
        const double e1x = v[b] - v[a], e1y = v[b + 1] - v[a + 1], e1z = v[b + 2] - v[a + 2];
        const double e2x = v[c] - v[a], e2y = v[c + 1] - v[a + 1], e2z = v[c + 2] - v[a + 2];
        const double fx = e1y * e2z - e1z * e2y;
        const double fy = e1z * e2x - e1x * e2z;
        const double fz = e1x * e2y - e1y * e2x;
        for (std::size_t o : {a, b, c}) {
            n[o] += fx;
            n[o + 1] += fy;
            n[o + 2] += fz;
        }
    }
    const std::size_t verts = v.size() / 3;
    for (std::size_t i = 0; i < verts; ++i) {
        double* p = &n[3 * i];
        const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Vertices in no triangle, or whose face vectors cancel, keep a zero normal.
        if (len > 1e-12) {
            p[0] /= len;
            p[1] /= len;
            p[2] /= len;
        }
    }
    return n;
}

MeshData box_mesh(const std::array<double, 3>& he) {
    const double hx = he[0], hy = he[1], hz = he[2];
    struct Face {
        std::array<double, 3> normal;
        std::array<std::array<double, 3>, 4> corners;
        bool flip;  // whether the 0-1-2 / 0-2-3 split winds inward and is reversed
    };
    const Face faces[6] = {
        {{1, 0, 0}, {{{hx, -hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}, {hx, -hy, hz}}}, false},
        {{-1, 0, 0}, {{{-hx, -hy, -hz}, {-hx, hy, -hz}, {-hx, hy, hz}, {-hx, -hy, hz}}}, true},
        {{0, 1, 0}, {{{-hx, hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}, {-hx, hy, hz}}}, true},
        {{0, -1, 0}, {{{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, -hy, hz}, {-hx, -hy, hz}}}, false},
        {{0, 0, 1}, {{{-hx, -hy, hz}, {hx, -hy, hz}, {hx, hy, hz}, {-hx, hy, hz}}}, false},
        {{0, 0, -1}, {{{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz}}}, true},
    };
    MeshData m;
    m.vertices.reserve(72);
    m.normals.reserve(72);
    m.indices.reserve(36);
    // Each face gets its own four vertices, starting at 4k, so every corner carries the flat face
    // normal.
    for (std::uint32_t k = 0; k < 6; ++k) {
        const Face& f = faces[k];
        for (const auto& c : f.corners) {
            m.vertices.insert(m.vertices.end(), c.begin(), c.end());
            m.normals.insert(m.normals.end(), f.normal.begin(), f.normal.end());
        }
        const std::uint32_t b = 4 * k;
        // On +x the corners give (0, 2hy, 0) × (0, 2hy, 2hz) = (4·hy·hz, 0, 0), which points
        // outward. The −x face, with the same corner order, points inward and is reversed.
        if (f.flip)
            m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        else
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return m;
}

MeshData sphere_mesh(double radius, std::uint32_t lat, std::uint32_t lon) {
    const double pi = 3.14159265358979323846;
    // lat = 2, lon = 4 gives 3 rings of 5 vertices, 15 in all, the last column repeating the first
    // at φ = 2π.
    const std::uint64_t rows = std::uint64_t(lat) + 1;
    const std::uint64_t cols = std::uint64_t(lon) + 1;
    // Indices are 32-bit: every vertex must be addressable by one.
    if (rows * cols > std::uint64_t(UINT32_MAX) + 1) throw std::length_error("sphere mesh is too large");
    // Gives the count of doubles in each of vertices and normals, rows·cols·3; the element size
    // counts both arrays.
    const std::size_t nverts = num::checked_alloc_count({rows, cols, 3}, 2 * sizeof(double), "sphere mesh");
    MeshData m;
    m.vertices.reserve(nverts);
    m.normals.reserve(nverts);
    for (std::uint64_t i = 0; i < rows; ++i) {
        const double theta = static_cast<double>(i) * pi / static_cast<double>(lat);
        const double st = std::sin(theta), ct = std::cos(theta);
        for (std::uint64_t j = 0; j < cols; ++j) {
            const double phi = static_cast<double>(j) * 2.0 * pi / static_cast<double>(lon);
            // This is a unit vector, since cos²φ·sin²θ + cos²θ + sin²φ·sin²θ = 1, so it serves as
            // the normal unchanged; ring 0 is the pole (0, 1, 0).
            const double d[3] = {std::cos(phi) * st, ct, std::sin(phi) * st};
            for (double c : d) {
                m.vertices.push_back(radius * c);
                m.normals.push_back(c);
            }
        }
    }
    if (lat > 0 && lon > 0) {
        // No overflow is possible: rows·cols ≤ 2³² keeps the largest index, b + 1 = lat·stride +
        // lon, at most rows·cols − 1.
        m.indices.reserve(num::checked_alloc_count({lat, lon, 6}, sizeof(std::uint32_t), "sphere mesh"));
        const std::uint32_t stride = lon + 1;
        for (std::uint32_t i = 0; i < lat; ++i) {
            for (std::uint32_t j = 0; j < lon; ++j) {
                // a is column j of ring i and b the same column one ring further south. With lon =
                // 4, quad (0, 0) gives triangles (0, 6, 5) and (0, 1, 6).
                const std::uint32_t a = i * stride + j;
                const std::uint32_t b = a + stride;
                m.indices.insert(m.indices.end(), {a, b + 1, b, a, a + 1, b + 1});
            }
        }
    }
    return m;
}

std::array<double, 3> hsv_to_rgb(double h, double s, double v) {
    if (s == 0.0) return {v, v, v};
    const double h6 = h * 6.0;
    const double fl = std::floor(h6);
    const std::int32_t i = num::saturating_cast<std::int32_t>(fl);
    const double f = h6 - fl;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    switch (i % 6) {  // a negative hue gives a negative sector: the sector-5 form
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

}  // namespace quorvindel::viz
