// The rasterizer (tiles, row spans, SIMD kernels, cached vertex records)
// against a literal pixel-by-pixel rendering with one whole-image depth
// buffer: the images must agree byte for byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "check.hpp"
#include "core/viz/colormap.hpp"
#include "core/viz/mesh_tools.hpp"
#include "core/viz/rasterizer.hpp"

using namespace quorvindel::viz;

using namespace qvtest;

// Comparisons with NaN are false, so NaN falls through both tests and comes back unchanged; every
// other value is clamped to [0, 1], e.g. -0.2 gives 0 and 1.3 gives 1.
static double clamp_keep_nan(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// Converts to uint32 without an out-of-range cast. NaN and values at or below zero give 0, values
// at or above the uint32 maximum saturate, and the rest truncate. Bounding-box corners such as
// -1e30 or +inf therefore still become valid pixel indices.
static std::uint32_t sat_u32(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(v);
}

// Truncates rather than rounds, so 0.5 gives 127.5 and then 127. A NaN channel survives the clamp
// and is turned into 0 here.
static std::uint8_t byte_of(double c) {
    const double v = 255.0 * clamp_keep_nan(c);
    if (std::isnan(v) || v <= 0.0) return 0;
    return v >= 255.0 ? 255 : static_cast<std::uint8_t>(v);
}

// Screen position in pixels, the raw model z used as depth (smaller is nearer), and the lit colour
// at this vertex.
struct Vtx {
    double x, y, z, r, g, b;
};

// Brute force: for every triangle, it tests each pixel centre in the triangle's box against all
// three edges. It keeps a depth per pixel over the whole image, and later triangles only replace a
// pixel when strictly nearer.
static std::vector<std::uint8_t> reference(const RenderInput& in) {
    const std::uint32_t W = in.width, H = in.height;
    std::vector<std::uint8_t> img(std::size_t(W) * H * 4);
    for (std::size_t k = 0; k < std::size_t(W) * H; ++k)
        for (int c = 0; c < 4; ++c) img[4 * k + c] = in.background[c];
    const auto& v = *in.vertices;
    const auto& n = *in.normals;
    const auto& idx = *in.indices;
    // With no vertex triple, a zero width or height, or no complete index triple, the image stays
    // pure background.
    if (v.size() < 3 || W == 0 || H == 0 || idx.size() < 3) return img;
    // Every depth starts at the largest finite double, so any finite z can win the first write,
    // but NaN and +inf never can.
    std::vector<double> depth(std::size_t(W) * H, 1.7976931348623157e308);
    double m = 0.0;
    // The scale uses the largest |x| or |y| and ignores z. std::fmax drops a NaN argument, so a
    // NaN coordinate does not make m NaN; an infinite one makes m infinite.
    for (std::size_t i = 0; i + 1 < v.size(); i += 3) {
        m = std::fmax(m, std::fabs(v[i]));
        m = std::fmax(m, std::fabs(v[i + 1]));
    }
    // Maps the extreme coordinate to ±1, and a near-zero extent keeps scale 1 rather than dividing
    // by zero. When m is infinite, s is 0, so every finite vertex lands on the image centre (W/2,
    // H/2).
    const double s = m < 1e-15 ? 1.0 : 1.0 / m;
    const double L = 0.5773502691896258;
    // x in [-1, 1] maps to [0.1W, 0.9W], and y is flipped so +y is up. For example, with W = 64 an
    // x of 1 lands at 64 × 0.9 = 57.6.
    auto vertex = [&](std::size_t i) {
        Vtx o;
        o.x = W * (v[3 * i] * s * 0.4 + 0.5);
        o.y = H * (1.0 - (v[3 * i + 1] * s * 0.4 + 0.5));
        o.z = v[3 * i + 2];
        double nx = 0, ny = 0, nz = 1;
        // A vertex with no complete normal triple, or with a normal of near-zero length, is lit as
        // if facing +z.
        if (3 * i + 2 < n.size()) nx = n[3 * i], ny = n[3 * i + 1], nz = n[3 * i + 2];
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len < 1e-15)
            nx = 0, ny = 0, nz = 1;
        else
            nx /= len, ny /= len, nz /= len;
        double col[3] = {in.base_color[0], in.base_color[1], in.base_color[2]};
        // Colormap colour is used only when both scalars and a colormap are given. A vertex beyond
        // the end of the scalar array reads scalar 0.
        if (in.scalars && in.colormap) {
            const double sc = i < in.scalars->size() ? (*in.scalars)[i] : 0.0;
            const Rgba c = in.colormap->map_value(in.colormap->normalize(sc));
            col[0] = c[0], col[1] = c[1], col[2] = c[2];
        }
        // ndl is the dot product of the unit normal with the light direction (L, L, L). rv is the
        // z component of the light reflected about the normal, which is R·V for a viewer looking
        // along +z.
        const double ndl = nx * L + ny * L + nz * L;
        const double rv = 2.0 * ndl * nz - L;
        const double rp = std::fmax(rv, 0.0), s2 = rp * rp, s4 = s2 * s2, s8 = s4 * s4;  // (R·V)^16
        // Intensity is ambient 0.15, plus clamped diffuse, plus 0.4 times the specular term, then
        // clamped to [0, 1]; a NaN normal gives a NaN intensity.
        const double I = clamp_keep_nan(0.15 + std::fmax(ndl, 0.0) + 0.4 * (s8 * s8));
        // Each lit channel is forced through a float store, so interpolation starts from
        // float-rounded vertex colours rather than full doubles.
        volatile float fr = float(col[0] * I), fg = float(col[1] * I), fb = float(col[2] * I);
        o.r = fr, o.g = fg, o.b = fb;
        return o;
    };
    const std::size_t vc = v.size() / 3;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        // A triangle with any index past the last vertex is dropped as a whole.
        if (idx[t] >= vc || idx[t + 1] >= vc || idx[t + 2] >= vc) continue;
        const Vtx p0 = vertex(idx[t]), p1 = vertex(idx[t + 1]), p2 = vertex(idx[t + 2]);
        const double minx = std::fmin(std::fmin(p0.x, p1.x), p2.x), maxx = std::fmax(std::fmax(p0.x, p1.x), p2.x);
        const double miny = std::fmin(std::fmin(p0.y, p1.y), p2.y), maxy = std::fmax(std::fmax(p0.y, p1.y), p2.y);
        // Pixel box: the floor of the clamped minimum, and the ceiling of the maximum capped at
        // the last column or row. For example, maxx 63.7 gives ceil 64, capped to 63 when W = 64.
        const std::uint32_t x0 = sat_u32(std::floor(std::fmax(minx, 0.0)));
        const std::uint32_t x1 = std::min(sat_u32(std::ceil(maxx)), W - 1);
        const std::uint32_t y0 = sat_u32(std::floor(std::fmax(miny, 0.0)));
        const std::uint32_t y1 = std::min(sat_u32(std::ceil(maxy)), H - 1);
        // An empty box means the triangle is entirely off the image on that axis.
        if (x0 > x1 || y0 > y1) continue;
        // Twice the signed area; its sign is the winding, and near-zero areas are skipped as
        // degenerate.
        const double A = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
        if (std::fabs(A) < 1e-8) continue;
        for (std::uint32_t py = y0; py <= y1; ++py) {
            for (std::uint32_t px = x0; px <= x1; ++px) {
                const double cx = px + 0.5, cy = py + 0.5;
                const double e0 = (cy - p0.y) * (p1.x - p0.x) - (cx - p0.x) * (p1.y - p0.y);
                const double e1 = (cy - p1.y) * (p2.x - p1.x) - (cx - p1.x) * (p2.y - p1.y);
                const double e2 = (cy - p2.y) * (p0.x - p2.x) - (cx - p2.x) * (p0.y - p2.y);
                // A centre is inside when all three edge values share a sign. Both windings
                // therefore draw, and a centre exactly on an edge (value 0) counts as inside; NaN
                // values fail both tests.
                if (!((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))) continue;
                const std::size_t k = std::size_t(py) * W + px;
                // e1 is the edge opposite p0, so it weights p0, and likewise for the others.
                // Dividing by the signed area makes the weights sum to 1 for either winding.
                const double w0 = e1 / A, w1 = e2 / A, w2 = e0 / A;
                const double z = w0 * p0.z + w1 * p1.z + w2 * p2.z;
                // The strict test keeps the earlier triangle on a depth tie, and a NaN z never
                // writes.
                if (!(z < depth[k])) continue;
                depth[k] = z;
                img[4 * k] = byte_of(w0 * p0.r + w1 * p1.r + w2 * p2.r);
                img[4 * k + 1] = byte_of(w0 * p0.g + w1 * p1.g + w2 * p2.g);
                img[4 * k + 2] = byte_of(w0 * p0.b + w1 * p1.b + w2 * p2.b);
                img[4 * k + 3] = 255;
            }
        }
    }
    return img;
}

// A fixed-seed 64-bit linear congruential generator, so each generated case is identical every
// run. The unsigned multiply-add wraps modulo 2^64.
struct Lcg {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    double next() {  // [0, 1)
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 53 bits, and the scaling puts them in [0, 1).
        return double(s >> 11) * (1.0 / 9007199254740992.0);
    }
    double in(double lo, double hi) { return lo + (hi - lo) * next(); }
};

// One mesh to render. use_scalars selects colormap colours from scalars; otherwise the base colour
// is used.
struct Case {
    std::string name;
    std::vector<double> vertices, normals, scalars;
    std::vector<std::uint32_t> indices;
    bool use_scalars = false;
};

// RenderInput only points at the case's vectors and the local colormap, so both must outlive the
// two render_mesh calls. The reference is drawn once and compared against a render with
// raster_use_avx2 forced off and one with its previous value.
static void compare(const Case& c, std::uint32_t w, std::uint32_t h) {
    const Colormap cmap = Colormap::make(ColormapKind::Turbo, -1.0, 1.0);
    RenderInput in;
    in.vertices = &c.vertices;
    in.normals = &c.normals;
    in.indices = &c.indices;
    in.base_color = {0.9, 0.6, 0.3};
    in.scalars = c.use_scalars ? &c.scalars : nullptr;
    in.colormap = c.use_scalars ? &cmap : nullptr;
    in.width = w;
    in.height = h;
    in.background = {17, 34, 51, 68};
    const std::vector<std::uint8_t> want = reference(in);
    for (int simd = 0; simd < 2; ++simd) {
        // The global flag is restored right after each render, so later cases start from the same
        // setting.
        const bool saved = raster_use_avx2;
        if (simd == 0) raster_use_avx2 = false;
        std::vector<std::uint8_t> got(image_bytes(w, h));
        render_mesh(in, got.data());
        raster_use_avx2 = saved;
        std::size_t diff = 0;
        // Every byte counts, including alpha and untouched background pixels.
        for (std::size_t k = 0; k < got.size(); ++k) diff += got[k] != want[k];
        check(diff == 0, c.name + " " + std::to_string(w) + "x" + std::to_string(h) +
                             (simd ? " (dispatched kernel)" : " (SSE2/scalar kernel)") + ": " + std::to_string(diff) +
                             " bytes differ");
    }
}

// With flip set, swapping the second and third index of each triangle reverses its winding;
// normals are then recomputed from the flipped indices.
static Case sphere(std::uint32_t lat, std::uint32_t lon, bool flip) {
    MeshData m = sphere_mesh(1.0, lat, lon);
    Case c{flip ? "sphere cw" : "sphere ccw", m.vertices, {}, {}, m.indices};
    if (flip)
        for (std::size_t t = 0; t + 2 < c.indices.size(); t += 3) std::swap(c.indices[t + 1], c.indices[t + 2]);
    c.normals = vertex_normals(c.vertices, c.indices);
    return c;
}

// Every triangle owns three fresh vertices. Normals are random and not unit length, and scalars
// lie in [-1.5, 1.5], outside the colormap's [-1, 1]. The seed is XORed into the default state, so
// each seed gives its own fixed soup.
static Case soup(std::size_t tris, double size, bool scalars, std::uint64_t seed) {
    Lcg r;
    r.s ^= seed;
    Case c;
    c.name = "triangle soup " + std::to_string(tris);
    for (std::size_t t = 0; t < tris; ++t) {
        const double cx = r.in(-1, 1), cy = r.in(-1, 1), cz = r.in(-1, 1);
        for (int k = 0; k < 3; ++k) {
            c.vertices.insert(c.vertices.end(), {cx + r.in(-size, size), cy + r.in(-size, size), cz + r.in(-0.3, 0.3)});
            c.normals.insert(c.normals.end(), {r.in(-1, 1), r.in(-1, 1), r.in(-1, 1)});
            c.scalars.push_back(r.in(-1.5, 1.5));
            c.indices.push_back(std::uint32_t(3 * t + k));
        }
    }
    c.use_scalars = scalars;
    return c;
}

// Layers of an n × n grid of squares over [−1, 1]², the vertices of layer
// k at depth z(k, x, y), with scalars cycling through `period` values.
static Case layered_grid(std::string name, int n, int layers, double (*z)(int, double, double), int period) {
    Case c;
    c.name = std::move(name);
    for (int layer = 0; layer < layers; ++layer) {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double x = -1.0 + 2.0 * i / n, y = -1.0 + 2.0 * j / n;
                c.vertices.insert(c.vertices.end(), {x, y, z(layer, x, y)});
            }
        // Each layer holds (n+1)² vertices, so with n = 8 layer 1 starts at index 81.
        const std::uint32_t base = std::uint32_t(layer * (n + 1) * (n + 1));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // a is a cell's lower-left corner, b the one to its right, d the one above, and e
                // diagonal. The triangles a-b-e and a-e-d share the diagonal a–e.
                const std::uint32_t a = base + j * (n + 1) + i, b = a + 1, d = a + n + 1, e = d + 1;
                c.indices.insert(c.indices.end(), {a, b, e, a, e, d});
            }
    }
    // All-zero normals take the reference's facing-+z fallback.
    c.normals.assign(c.vertices.size(), 0.0);
    c.scalars.resize(c.vertices.size() / 3);
    // k % period is spread over [-1, 1]. With period 7 the divisor is 3, so remainders 0, 3 and 6
    // give -1, 0 and 1.
    for (std::size_t k = 0; k < c.scalars.size(); ++k) c.scalars[k] = double(k % period) / ((period - 1) / 2.0) - 1.0;
    c.use_scalars = true;
    return c;
}

// Axis-aligned squares whose edges fall exactly on pixel centres, plus two
// coincident layers at equal depth: edge pixels and depth ties.
static Case grid() {
    // Both layers lie at z = 0, so the second layer ties everywhere with the first.
    return layered_grid("pixel-aligned grid", 8, 2, [](int, double, double) { return 0.0; }, 7);
}

// A far layer, then two coincident tilted layers nearer: drawn nearest
// first, the depth ties must still go to the earlier layer.
static Case layers() {
    // Layer 0 is pushed 0.5 further away; layers 1 and 2 share one tilted plane and tie exactly.
    return layered_grid(
        "coincident layers behind a far one", 6, 3,
        [](int layer, double x, double y) { return (layer == 0 ? 0.5 : 0.0) + 0.1 * x - 0.05 * y; }, 5);
}

static Case odd_values() {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Case c;
    c.name = "NaN, infinite and out-of-range values";
    // Eight vertices: vertex 3 has a NaN x, vertex 4 a NaN z, and vertex 6 an infinite x.
    c.vertices = {-1, -1, 0, 1, -1, 0, 0, 1, 0, nan, 0, 0, 0.5, 0.5, nan, -0.5, 0.2, 0.1, inf, 0, 0, 0.2, -0.9, 0.3};
    // Index 9 is past the last vertex, and the trailing pair 4, 5 forms no complete triangle, so
    // the triangle loops ignore it.
    c.indices = {0, 1, 2, 3, 4, 5, 0, 5, 4, 6, 1, 2, 0, 7, 2, 9, 1, 2, 4, 5};
    // Normals exist only for the first three vertices, and scalars only for three (the first is
    // NaN); the other vertices take the fallbacks.
    c.normals = vertex_normals(std::vector<double>(c.vertices.begin(), c.vertices.begin() + 9), {0, 1, 2});
    c.scalars = {nan, 0.3, -0.3};
    c.use_scalars = true;
    return c;
}

int main() {
    // The sizes include a single pixel and a 3-pixel-wide strip, for box clamping at both edges.
    const std::uint32_t sizes[][2] = {{64, 64}, {200, 120}, {257, 383}, {1, 1}, {3, 700}};
    const Case cases[] = {sphere(24, 48, false),
                          sphere(24, 48, true),
                          sphere(3, 5, false),
                          soup(300, 0.3, true, 1),
                          soup(2000, 0.05, false, 2),
                          soup(40, 1.5, true, 3),
                          grid(),
                          layers(),
                          odd_values()};
    for (const Case& c : cases)
        for (const auto& s : sizes) compare(c, s[0], s[1]);
    // One dense sphere at a larger size, outside the case × size loop.
    compare(sphere(64, 128, false), 1024, 1024);
    return report();
}
