// Spatial force fields summed at a point and time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::services {

struct ForceFieldAabbRegion {
    Vec3 min, max;
    bool contains(const Vec3& p) const;
};

struct ForceFieldKind {
    enum class Type : std::uint8_t { Uniform, RadialAttract, RadialRepel, Vortex, Wind, Explosion, Turbulent };
    Type type;
    Vec3 v0{};                                      // force, centre, direction or base force
    Vec3 v1{};                                      // vortex axis
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;  // the law's scalars, in declaration order

    Vec3 force_at(const Vec3& p, double t) const;
};

struct ForceFieldEntry {
    std::optional<ForceFieldAabbRegion> region;
    ForceFieldKind kind;
    double scale = 1.0;
    bool enabled = true;
};

class ForceFieldSystem {
public:
    std::uint64_t add(const ForceFieldKind& kind);
    void enable(std::uint64_t id) {
        if (id < entries_.size()) entries_[id].enabled = true;
    }
    void disable(std::uint64_t id) {
        if (id < entries_.size()) entries_[id].enabled = false;
    }
    // Disables the entry for good (scale 0); ids stay valid.
    void remove(std::uint64_t id);
    Vec3 force_at(const Vec3& p, double t) const;
    std::size_t len() const { return entries_.size(); }
    std::size_t active_count() const;

private:
    std::vector<ForceFieldEntry> entries_;
};

}  // namespace quorvindel::services
