/*
 * Holds the indexed mesh's whole-mesh operations: building a mesh and computing its normals,
 * dropping unusable triangles, Laplacian smoothing, and enclosed volume and surface area. Each
 * operation walks only valid triangles through for_each_valid_triangle, so index numbers that name
 * no vertex are skipped and never rejected. Normals are recomputed at the end of every operation
 * that builds a mesh or moves its vertices; repair changes only the index list and leaves normals
 * as they were.
 */
#include "core/geometry/triangle_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "common/interrupt.hpp"

namespace quorvindel::geometry {

using vec3::add;
using vec3::cross;
using vec3::dot;
using vec3::edge_cross;
using vec3::length;
using vec3::normalized_or_zero;

TriangleMesh TriangleMesh::from_raw(std::vector<Vec3> vertices, std::vector<std::uint64_t> indices) {
    TriangleMesh m;
    m.vertices = std::move(vertices);
    m.indices = std::move(indices);
    m.compute_normals();
    return m;
}

// A vertex used by no valid triangle keeps a zero sum and gets normal (0, 0, 0). Example: crosses
// (0, 0, 2) and (0, 0, 4) at one vertex sum to (0, 0, 6), which becomes (0, 0, 1).
void TriangleMesh::compute_normals() {
    std::vector<Vec3> acc(vertices.size(), Vec3{0.0, 0.0, 0.0});
    for_each_valid_triangle([&](std::uint64_t a, std::uint64_t b, std::uint64_t c) {
        const Vec3 n = edge_cross(vertices[a], vertices[b], vertices[c]);
        acc[a] = add(acc[a], n);
        acc[b] = add(acc[b], n);
        acc[c] = add(acc[c], n);
    });
    for (Vec3& n : acc) n = normalized_or_zero(n, 1e-15);
    normals = std::move(acc);
}

void TriangleMesh::repair() {
    std::vector<std::uint64_t> kept;
    // Only complete groups of three can survive, so the reservation leaves out the trailing
    // remainder.
    kept.reserve(indices.size() - indices.size() % 3);
    for_each_valid_triangle([&](std::uint64_t a, std::uint64_t b, std::uint64_t c) {
        if (a == b || b == c || a == c) return;
        // Written as a negated comparison so a NaN length also drops the triangle.
        if (!(length(edge_cross(vertices[a], vertices[b], vertices[c])) > 1e-15)) return;
        kept.insert(kept.end(), {a, b, c});
    });
    indices = std::move(kept);
}

// With zero iterations no pass runs and only the normals are recomputed.
void TriangleMesh::smooth(std::uint64_t iterations) {
    const std::size_t nv = vertices.size();
    std::vector<Vec3> sum(nv);
    std::vector<std::uint64_t> count(nv);
    // Ctrl-C ends the call between two whole passes; the mesh is then the one
    // smooth(passes done) gives, normals included.
    const std::uint64_t work = indices.size() + nv;
    try {
        for (std::uint64_t pass = 0; pass < iterations; ++pass) {
            poll_interrupt(work);
            std::fill(sum.begin(), sum.end(), Vec3{0.0, 0.0, 0.0});
            std::fill(count.begin(), count.end(), 0);
            // Every triangle adds its two other corners to each of its vertices, so a neighbour
            // shared through two triangles is counted twice in that vertex's mean.
            for_each_valid_triangle([&](std::uint64_t a, std::uint64_t b, std::uint64_t c) {
                const Vec3& A = vertices[a];
                const Vec3& B = vertices[b];
                const Vec3& C = vertices[c];
                sum[a] = add(sum[a], add(B, C));
                sum[b] = add(sum[b], add(C, A));
                sum[c] = add(sum[c], add(A, B));
                count[a] += 2;
                count[b] += 2;
                count[c] += 2;
            });
            // Sums were all taken from the positions before this pass.
            bool moved = false;
            for (std::size_t i = 0; i < nv; ++i) {
                if (count[i] == 0) continue;
                const double k = static_cast<double>(count[i]);
                Vec3& p = vertices[i];
                for (int j = 0; j < 3; ++j) {
                    // The vertex moves half way to its mean: p = 0 with neighbour sum 6 over count
                    // 2 gives mean 3 and q = 1.5.
                    const double q = p[j] + 0.5 * (sum[i][j] / k - p[j]);
                    // Bitwise comparison: a pass that changes nothing is a fixed
                    // point, and every further pass would repeat it.
                    if (std::memcmp(&q, &p[j], sizeof q) != 0) moved = true;
                    p[j] = q;
                }
            }
            if (!moved) break;
        }
    } catch (const Interrupted&) {
        compute_normals();
        throw;
    }
    compute_normals();
}

// Sums the signed volumes of the tetrahedra joining each triangle to the origin; fabs makes the
// result independent of whether the triangles face in or out.
double TriangleMesh::compute_volume() const {
    double s = 0.0;
    for_each_valid_triangle([&](std::uint64_t a, std::uint64_t b, std::uint64_t c) {
        s += dot(vertices[a], cross(vertices[b], vertices[c]));
    });
    return std::fabs(s) / 6.0;
}

double TriangleMesh::compute_surface_area() const {
    double s = 0.0;
    for_each_valid_triangle([&](std::uint64_t a, std::uint64_t b, std::uint64_t c) {
        s += 0.5 * length(edge_cross(vertices[a], vertices[b], vertices[c]));
    });
    return s;
}

// The record's vertices are moved out; triangle numbers are copied unchecked, so invalid ones stay
// in the index list and are skipped wherever triangles are used.
TriangleMesh simple_to_py(SimpleMesh&& mesh) {
    TriangleMesh m;
    m.vertices = std::move(mesh.vertices);
    m.indices.reserve(mesh.triangles.size() * 3);
    for (const auto& t : mesh.triangles) m.indices.insert(m.indices.end(), {t[0], t[1], t[2]});
    m.compute_normals();
    return m;
}

}  // namespace quorvindel::geometry
