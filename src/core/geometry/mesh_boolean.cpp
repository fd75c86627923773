/*
 * Combines two index meshes by keeping or dropping whole triangles. mesh_boolean checks the
 * indices of both meshes, flags each triangle of each mesh by whether the other mesh encloses its
 * centroid, and appends the full vertex lists of both meshes plus the chosen triangles to one
 * output. That output is then welded, cleared of collapsed and near-zero-area triangles, and
 * stripped of vertices no triangle names. The order matters: welding runs before the degeneracy
 * test so triangles whose corners merged are caught, and unused vertices are removed last.
 */
#include "core/geometry/mesh_boolean.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/geometry/spatial_hash.hpp"
#include "core/geometry/winding_number.hpp"

namespace quorvindel::geometry {

using vec3::add;
using vec3::edge_cross;
using vec3::length;
using vec3::length_squared;
using vec3::scale;
using vec3::sub;

SimpleMesh mesh_to_simple(const TriangleMesh& mesh) {
    SimpleMesh s;
    s.vertices = mesh.vertices;
    const std::size_t tris = mesh.triangle_count();
    s.triangles.reserve(tris);
    for (std::size_t t = 0; t < tris; ++t)
        s.triangles.push_back({mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]});
    return s;
}

void check_triangles(const SimpleMesh& mesh, const char* which) {
    const std::size_t n = mesh.vertices.size();
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
        for (std::uint64_t v : mesh.triangles[t])
            if (v >= n)
                throw std::invalid_argument("triangle " + std::to_string(t) + " of mesh " + which + " names vertex " +
                                            std::to_string(v) + ", but the mesh has " + std::to_string(n) +
                                            " vertices");
}

// A new WindingField is built on every call; classify_triangles builds one for the whole mesh
// instead.
double winding_number(const SimpleMesh& mesh, const Vec3& p) { return WindingField(mesh).winding_number(p); }

std::vector<bool> classify_triangles(const SimpleMesh& mesh, const SimpleMesh& other) {
    const WindingField field(other);
    std::vector<bool> flags;
    flags.reserve(mesh.triangles.size());
    // Every triangle against every triangle of the other mesh: Ctrl-C ends
    // the call between two triangles.
    for (const auto& t : mesh.triangles) {
        // The work passed is the other mesh's triangle count plus one, so it stays nonzero when
        // the other mesh is empty.
        poll_interrupt(other.triangles.size() + 1);
        flags.push_back(field.encloses(
            scale(add(add(mesh.vertices[t[0]], mesh.vertices[t[1]]), mesh.vertices[t[2]]), 0.3333333333333333)));
    }
    return flags;
}

void collect_triangles(const SimpleMesh& mesh, const std::vector<bool>& flags, bool wanted, SimpleMesh& out) {
    // Indices are shifted by the vertex count already in out: with 8 vertices there, {0, 1, 2}
    // becomes {8, 9, 10}. All vertices are appended, even unreferenced ones, and
    // remove_unused_vertices drops those later.
    const std::uint64_t offset = out.vertices.size();
    out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
        if (flags[t] == wanted) {
            const auto& tri = mesh.triangles[t];
            out.triangles.push_back({tri[0] + offset, tri[1] + offset, tri[2] + offset});
        }
}

void weld_vertices(SimpleMesh& mesh, double tolerance) {
    // Equivalent to scanning the kept vertices from the start for the first
    // one closer than the tolerance, found through a hash grid: with cells of
    // twice the tolerance every such vertex lies in the 27 cells around the
    // vertex's own (keys saturate, which only pulls far cells together), and
    // the smallest matching kept number is the first match of the scan.
    const double t2 = tolerance * tolerance;
    // A zero, negative, infinite or NaN cell size turns the grid off and falls back to the linear
    // scan; with tolerance 0 the strict test never matches, so nothing merges.
    const double cell = 2.0 * tolerance;
    const bool grid = cell > 0.0 && std::isfinite(cell);
    auto key_of = [cell](const Vec3& p) -> CellKey {
        return {num::saturating_cast<std::int64_t>(std::floor(p[0] / cell)),
                num::saturating_cast<std::int64_t>(std::floor(p[1] / cell)),
                num::saturating_cast<std::int64_t>(std::floor(p[2] / cell))};
    };
    std::unordered_map<CellKey, std::vector<std::uint64_t>, CellKeyHash> cells;
    std::vector<Vec3> kept;
    std::vector<std::uint64_t> map(mesh.vertices.size());
    constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        const Vec3& p = mesh.vertices[v];
        std::uint64_t found = kNone;
        if (grid) {
            const CellKey k = key_of(p);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz) {
                        CellKey n = k;
                        const int delta[3] = {dx, dy, dz};
                        bool in_range = true;
                        for (int i = 0; i < 3; ++i) {
                            // A step that would overflow int64 skips that neighbour cell; once out
                            // of range, later axes are no longer stepped.
                            if (delta[i] < 0 && n[i] == std::numeric_limits<std::int64_t>::min()) in_range = false;
                            if (delta[i] > 0 && n[i] == std::numeric_limits<std::int64_t>::max()) in_range = false;
                            if (in_range) n[i] += delta[i];
                        }
                        if (!in_range) continue;
                        auto it = cells.find(n);
                        if (it == cells.end()) continue;
                        for (std::uint64_t q : it->second) {
                            // Cells receive kept numbers as they are created, so they ascend;
                            // found starts at kNone, and once q reaches found no smaller match
                            // remains in this cell.
                            if (q >= found) break;  // numbers in a cell ascend
                            // Across cells found only decreases, so the smallest match over all 27
                            // cells wins, as in the linear scan.
                            if (length_squared(sub(p, kept[q])) < t2) found = q;
                        }
                    }
        } else {
            for (std::size_t q = 0; q < kept.size(); ++q)
                if (length_squared(sub(p, kept[q])) < t2) {
                    found = q;
                    break;
                }
        }
        // With no match, p becomes kept vertex kept.size() and is filed in its own cell.
        if (found == kNone) {
            found = kept.size();
            kept.push_back(p);
            if (grid) cells[key_of(p)].push_back(found);
        }
        map[v] = found;
    }
    for (auto& tri : mesh.triangles)
        for (std::uint64_t& i : tri) i = map[i];
    mesh.vertices = std::move(kept);
}

void remove_unused_vertices(SimpleMesh& mesh) {
    constexpr std::uint64_t kUnused = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::uint64_t> renumber(mesh.vertices.size(), kUnused);
    for (const auto& tri : mesh.triangles)
        for (std::uint64_t i : tri) renumber[i] = 0;
    std::vector<Vec3> kept;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
        if (renumber[v] != kUnused) {
            // New numbers follow the original order: if only vertices 1 and 3 of five are used, 1
            // becomes 0 and 3 becomes 1.
            renumber[v] = kept.size();
            kept.push_back(mesh.vertices[v]);
        }
    for (auto& tri : mesh.triangles)
        for (std::uint64_t& i : tri) i = renumber[i];
    mesh.vertices = std::move(kept);
}

SimpleMesh mesh_boolean(const SimpleMesh& a, const SimpleMesh& b, BooleanOp op) {
    check_triangles(a, "a");
    check_triangles(b, "b");
    const std::vector<bool> flags_a = classify_triangles(a, b);
    // Each mesh is classified against the other as given, so both flag lists come from the
    // unmodified inputs.
    const std::vector<bool> flags_b = classify_triangles(b, a);

    SimpleMesh out;
    switch (op) {
        case BooleanOp::Union:
            collect_triangles(a, flags_a, false, out);
            collect_triangles(b, flags_b, false, out);
            break;
        case BooleanOp::Intersection:
            collect_triangles(a, flags_a, true, out);
            collect_triangles(b, flags_b, true, out);
            break;
        // Difference, and any other value, keeps A outside B and B inside A.
        default: {
            collect_triangles(a, flags_a, false, out);
            // B's triangles inside A, turned inside out to face into the
            // hollow that B cuts from A.
            const std::uint64_t offset = out.vertices.size();
            out.vertices.insert(out.vertices.end(), b.vertices.begin(), b.vertices.end());
            for (std::size_t t = 0; t < b.triangles.size(); ++t)
                if (flags_b[t]) {
                    const auto& tri = b.triangles[t];
                    // Swapping the first two corners reverses the winding, so the triangle's
                    // normal flips.
                    out.triangles.push_back({tri[1] + offset, tri[0] + offset, tri[2] + offset});
                }
            break;
        }
    }

    // Welding at 1e-9 merges duplicate vertices, including copies of the same point that come from
    // A and from B.
    weld_vertices(out, 1e-9);
    std::vector<std::array<std::uint64_t, 3>> kept;
    kept.reserve(out.triangles.size());
    for (const auto& tri : out.triangles) {
        // Triangles with two corners welded together are dropped, and the area test then removes
        // slivers of area 1e-10 or less.
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;
        const double area = 0.5 * length(edge_cross(out.vertices[tri[0]], out.vertices[tri[1]], out.vertices[tri[2]]));
        if (area > 1e-10) kept.push_back(tri);
    }
    out.triangles = std::move(kept);
    // This drops vertices named only by dropped triangles and the vertices of triangles that were
    // never chosen.
    remove_unused_vertices(out);
    return out;
}

}  // namespace quorvindel::geometry
