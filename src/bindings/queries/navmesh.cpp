/*
 * Builds a navigation mesh from Python vertex and triangle data and answers point and path queries
 * on it. index_triples accepts the triangle list either as an array that uints_from_array can read
 * with three columns, or as a sequence of three-item records. The constructor unwraps the Vec3
 * values, moves the data into NavMesh::from_triangles, and places the result in the Python
 * instance. find_path_json converts the obstacle triples, calls find_path, and formats the result
 * with path_json.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/queries/navmesh.hpp"

namespace quorvindel::py {

namespace q = quorvindel::queries;

namespace {

// A list of [i, j, k] vertex-index triples, each index an unsigned 32-bit int.
std::vector<std::array<std::uint32_t, 3>> index_triples(nb::handle tris) {
    std::vector<std::uint32_t> flat;
    // Fast path: when uints_from_array succeeds, flat holds the indices three per row. Six values
    // make two triangles, {flat[0], flat[1], flat[2]} and {flat[3], flat[4], flat[5]}.
    if (uints_from_array(tris, 3, flat)) {
        std::vector<std::array<std::uint32_t, 3>> out(flat.size() / 3);
        for (std::size_t t = 0; t < out.size(); ++t) out[t] = {flat[3 * t], flat[3 * t + 1], flat[3 * t + 2]};
        return out;
    }
    // Fallback: each item is read as a record, and its three entries are converted with to_u32.
    return read_records<std::array<std::uint32_t, 3>>(tris, nullptr, [](nb::handle t) {
        const Records triple(t);
        // A record of any other length throws. For example, [0, 1] reports that 3 entries were
        // expected but 2 were found.
        if (triple.size() != 3) throw_sequence_length(3, triple.size());
        return std::array<std::uint32_t, 3>{to_u32(triple[0]), to_u32(triple[1]), to_u32(triple[2])};
    });
}

}  // namespace

void register_navmesh(nb::module_& m) {
    auto cls = add_class<q::NavMesh>(m, "NavMesh",
                                     "A triangle navigation mesh for pathfinding.\n\n"
                                     "Build from raw vertex and triangle data via the constructor.\n"
                                     "Use `find_path_json` to compute A*-smoothed paths.");
    cls.def(
        "__init__",
        [](q::NavMesh* self, const std::vector<Vec3>& vertices, Typed<IntRows> tris) {
            // Unwraps each Vec3 into the core vector type, reserving the full size first.
            std::vector<quorvindel::Vec3> verts;
            verts.reserve(vertices.size());
            for (const Vec3& v : vertices) verts.push_back(v.get());
            // The vertices are moved, not copied, into from_triangles, together with the converted
            // triples.
            new (self) q::NavMesh(q::NavMesh::from_triangles(std::move(verts), index_triples(tris)));
        },
        nb::arg("vertices"), nb::arg("tris"));
    cls.def("vertex_count", &q::NavMesh::vertex_count, "Number of vertices.");
    cls.def("triangle_count", &q::NavMesh::triangle_count, "Number of triangles.");
    cls.def(
        "find_triangle", [](const q::NavMesh& self, Vec3 point) { return self.find_triangle(point.get()); },
        nb::arg("point"), "Index of the first triangle containing point in the XZ plane, or None.");
    cls.def(
        "find_path_json",
        [](const q::NavMesh& self, Vec3 start, Vec3 goal, double agent_radius, const std::vector<Vec3>& obstacles) {
            const quorvindel::Vec3 s = start.get(), g = goal.get();
            std::vector<q::Obstacle> obs;
            obs.reserve(obstacles.size());
            // Each obstacle's three components are copied in order into q::Obstacle.
            for (const Vec3& o : obstacles) obs.push_back({o[0], o[1], o[2]});
            return q::path_json(self.find_path(s, g, obs, agent_radius));
        },
        nb::arg("start"), nb::arg("goal"), nb::arg("agent_radius"), nb::arg("obstacles"),
        "A path from start to goal around obstacles [cx, cz, radius], as JSON "
        "{\"waypoints\": [[x, y, z], ...], \"length\": L}. Raises ValueError when no path exists.");
}

}  // namespace quorvindel::py
