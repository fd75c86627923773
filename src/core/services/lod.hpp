// Level of detail: bodies sorted into four tiers by their (priority-scaled)
// distance to a focus point.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvindel::services {

// Values 0 to 3 index kSubsteps and tier_counts() in lod.cpp, so the order must stay matched with
// those arrays.
enum class LodTier : std::uint8_t { Full = 0, Reduced = 1, Minimal = 2, Frozen = 3 };

const char* lod_tier_name(LodTier t);
std::optional<LodTier> parse_lod_tier(std::string_view name);

// tier holds the result of the last update(), not of the current position.
struct LodBody {
    std::array<double, 3> position;
    std::uint32_t id;
    // Clamped to [0, 1] by add_body.
    float priority;
    LodTier tier;
};

struct LodChange {
    std::uint32_t id;
    LodTier old_tier, new_tier;
};

// Tiers change only in update(). set_focus, update_position and add_body leave stored tiers as
// they are until the next call.
class LodSystem {
public:
    explicit LodSystem(const std::array<double, 3>& focus) : focus_(focus) {}

    std::uint32_t add_body(const std::array<double, 3>& position, double priority);
    void remove_body(std::uint32_t id);
    void update_position(std::uint32_t id, const std::array<double, 3>& position);
    void set_focus(const std::array<double, 3>& focus) { focus_ = focus; }
    std::vector<LodChange> update();
    std::optional<LodTier> tier(std::uint32_t id) const;
    std::vector<std::uint32_t> bodies_in_tier(LodTier t) const;
    std::optional<double> distance_to_focus(std::uint32_t id) const;
    std::uint32_t substeps_for(std::uint32_t id) const;
    std::array<std::size_t, 4> tier_counts() const;
    std::size_t body_count() const { return bodies_.size(); }

    static std::string changes_json(const std::vector<LodChange>& changes);

private:
    const LodBody* find(std::uint32_t id) const;
    LodBody* find(std::uint32_t id);
    double distance(const LodBody& b) const;

    std::vector<LodBody> bodies_;
    std::array<double, 3> focus_;
    // Ids come from this counter and are not reused after remove_body.
    std::uint32_t next_id_ = 0;
};

}  // namespace quorvindel::services
