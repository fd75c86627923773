#include "core/geometry/spatial_hash.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numeric.hpp"

namespace quorvindel::geometry {

std::size_t CellKeyHash::operator()(const CellKey& k) const noexcept {
    // Unsigned mixing (wrap-around), splitmix64 finaliser per component.
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (std::int64_t v : k) {
        std::uint64_t x = static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        h ^= x ^ (x >> 31);
    }
    return static_cast<std::size_t>(h);
}

CellKey SpatialHash::key_of(const Vec3& p) const {
    return {num::saturating_cast<std::int64_t>(std::floor(p[0] / cell_size)),
            num::saturating_cast<std::int64_t>(std::floor(p[1] / cell_size)),
            num::saturating_cast<std::int64_t>(std::floor(p[2] / cell_size))};
}

std::uint64_t SpatialHash::insert(const Vec3& p) {
    const std::uint64_t id = points.size();
    std::vector<std::uint64_t>& cell = cells[key_of(p)];
    points.push_back(p);
    cell.push_back(id);
    return id;
}

void SpatialHash::remove(std::uint64_t id) {
    if (id >= points.size()) return;
    auto it = cells.find(key_of(points[id]));
    if (it == cells.end()) return;
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

std::vector<std::uint64_t> SpatialHash::query(const Vec3& p) const {
    auto it = cells.find(key_of(p));
    if (it == cells.end()) return {};
    return it->second;
}

std::vector<std::uint64_t> SpatialHash::sphere_query(const Vec3& center, double radius) const {
    std::vector<std::uint64_t> out;
    const std::int64_t r = num::saturating_cast<std::int64_t>(std::ceil(radius / cell_size));
    // Offsets run over [-(r + 1), r + 1]; 128-bit arithmetic keeps r + 1 and
    // the keys plus offsets exact.
    using Wide = __int128;
    const Wide reach = static_cast<Wide>(r) + 1;
    if (reach < 0 || cells.empty()) return out;
    const CellKey c = key_of(center);
    Wide lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // Keys outside the signed 64-bit range cannot exist: clip to it.
        lo[a] = std::max<Wide>(static_cast<Wide>(c[a]) - reach, std::numeric_limits<std::int64_t>::min());
        hi[a] = std::min<Wide>(static_cast<Wide>(c[a]) + reach, std::numeric_limits<std::int64_t>::max());
    }
    const double r2 = radius * radius;
    auto visit = [&](const std::vector<std::uint64_t>& ids) {
        for (std::uint64_t id : ids) {
            if (id >= points.size()) continue;
            const Vec3& p = points[id];
            const double dx = p[0] - center[0], dy = p[1] - center[1], dz = p[2] - center[2];
            if (r2 >= (dx * dx + dy * dy) + dz * dz) out.push_back(id);
        }
    };
    // Cells per axis, 2r + 3; the whole range is looked up cell by cell only
    // when it holds no more cells than are occupied. Otherwise the occupied
    // cells inside the range are visited in the same ascending key order,
    // which gives the same result at a cost bounded by the occupancy.
    const Wide width = 2 * reach + 1;
    const Wide occupied = static_cast<Wide>(cells.size());
    const bool small = width <= occupied && width * width <= occupied && width * width * width <= occupied;
    if (small) {
        for (Wide x = lo[0]; x <= hi[0]; ++x)
            for (Wide y = lo[1]; y <= hi[1]; ++y)
                for (Wide z = lo[2]; z <= hi[2]; ++z) {
                    auto it = cells.find(CellKey{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                                                 static_cast<std::int64_t>(z)});
                    if (it != cells.end()) visit(it->second);
                }
        return out;
    }
    std::vector<const std::pair<const CellKey, std::vector<std::uint64_t>>*> inside;
    for (const auto& entry : cells) {
        const CellKey& k = entry.first;
        if (k[0] >= lo[0] && k[0] <= hi[0] && k[1] >= lo[1] && k[1] <= hi[1] && k[2] >= lo[2] && k[2] <= hi[2])
            inside.push_back(&entry);
    }
    std::sort(inside.begin(), inside.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : inside) visit(entry->second);
    return out;
}

}  // namespace quorvindel::geometry
