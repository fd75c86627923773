// Times marching-cubes extraction alone on a field read from a file, for
// benchmarks/mesh.py. Usage: mesh_marching_cubes FIELD N REPEATS
// FIELD holds (N + 1)^3 float64 values, x fastest; the grid spans [0, N] per
// axis and the level is 0. Prints "seconds vertices triangles".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/geometry/marching_cubes.hpp"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::uint64_t n = std::strtoull(argv[2], nullptr, 10);
    const int repeats = std::atoi(argv[3]);
    quorvindel::geometry::MarchingCubes mc;
    mc.nx = mc.ny = mc.nz = n;
    mc.bounds = {0.0, double(n), 0.0, double(n), 0.0, double(n)};
    mc.samples.resize((n + 1) * (n + 1) * (n + 1));
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f || std::fread(mc.samples.data(), sizeof(double), mc.samples.size(), f) != mc.samples.size()) return 1;
    std::fclose(f);
    double best = 1e300;
    std::size_t verts = 0, tris = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto res = mc.extract(0.0);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s);
        verts = res.positions.size();
        tris = res.triangles.size();
    }
    std::printf("%.6f %zu %zu\n", best, verts, tris);
    return 0;
}
