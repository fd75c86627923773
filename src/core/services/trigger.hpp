// Trigger volumes reporting bodies that enter, stay in and leave them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::services {

struct TriggerShape {
    enum class Kind : std::uint8_t { Sphere, Aabb, Capsule } kind;
    Vec3 a;         // sphere centre, box min, capsule end a
    Vec3 b;         // box max, capsule end b
    double radius;  // sphere and capsule

    // The body is a sphere of radius r at p; the volume is inflated by r.
    bool contains_point_with_radius(const Vec3& p, double r) const;
};

struct TriggerVolume {
    TriggerShape shape;
    std::vector<std::string> tags;
    std::uint32_t id;
    bool enabled;
};

struct TriggerEvent {
    enum class Kind : std::uint8_t { Enter, Exit, Stay } kind;
    std::uint32_t trigger_id;
    std::uint64_t body_index;
    std::uint64_t step;
};

struct TriggerBody {
    std::uint64_t index;
    Vec3 position;
    double radius;
    bool sleeping;
};

class TriggerWorld {
public:
    void set_emit_stay(bool emit) { emit_stay_ = emit; }
    std::uint32_t add_sphere(const Vec3& center, double radius, std::vector<std::string> tags);
    std::uint32_t add_aabb(const Vec3& min, const Vec3& max, std::vector<std::string> tags);
    std::uint32_t add_capsule(const Vec3& a, const Vec3& b, double radius, std::vector<std::string> tags);
    bool remove_volume(std::uint32_t id);
    void enable_volume(std::uint32_t id) { set_enabled(id, true); }
    void disable_volume(std::uint32_t id) { set_enabled(id, false); }
    std::size_t volume_count() const { return volumes_.size(); }
    std::size_t active_occupancies() const;
    std::vector<std::uint64_t> bodies_in(std::uint32_t trigger_id) const;
    std::vector<std::uint32_t> triggers_containing(std::uint64_t body_index) const;
    std::vector<TriggerEvent> update(std::uint64_t step, const std::vector<TriggerBody>& bodies);

    static std::string events_json(const std::vector<TriggerEvent>& events);

private:
    // Occupancy entries are kept in insertion order, so every result that
    // walks them repeats from run to run.
    struct Occupancy {
        std::uint64_t body;
        std::vector<std::uint32_t> triggers;
    };
    std::uint32_t add(TriggerShape shape, std::vector<std::string> tags);
    void set_enabled(std::uint32_t id, bool enabled);
    void drop_empty_entries();

    std::vector<TriggerVolume> volumes_;
    std::vector<Occupancy> occupancy_;
    std::unordered_map<std::uint64_t, std::size_t> occupancy_index_;
    std::uint32_t next_id_ = 0;
    bool emit_stay_ = false;
};

}  // namespace quorvindel::services
