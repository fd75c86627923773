/*
 * Puts each body into a tier from its distance to the focus, shortened by priority, and maps tiers
 * to substep counts and names. add_body and the setters only store data. update() recomputes every
 * tier against the current focus and reports the bodies whose tier changed, while the queries read
 * the stored tiers. Bodies are found by linear search on id.
 */
#include "core/services/lod.hpp"

#include <cmath>

#include "common/json_writer.hpp"

namespace quorvindel::services {

namespace {
// These are the inclusive upper bounds of Full, Reduced and Minimal; anything beyond 300 is
// Frozen.
constexpr double kLimits[3] = {50.0, 150.0, 300.0};
// Indexed by the tier's enum value, so Frozen gets 0 substeps.
constexpr std::uint32_t kSubsteps[4] = {4, 2, 1, 0};

LodTier tier_for(double scaled) {
    // A NaN distance fails every test and lands in Frozen.
    if (kLimits[0] >= scaled) return LodTier::Full;
    if (kLimits[1] >= scaled) return LodTier::Reduced;
    if (kLimits[2] >= scaled) return LodTier::Minimal;
    return LodTier::Frozen;
}
}  // namespace

const char* lod_tier_name(LodTier t) {
    switch (t) {
        case LodTier::Full: return "Full";
        case LodTier::Reduced: return "Reduced";
        case LodTier::Minimal: return "Minimal";
        case LodTier::Frozen: break;
    }
    // Frozen and any value outside the enum both give "Frozen".
    return "Frozen";
}

// Matching is exact and case-sensitive, the inverse of lod_tier_name.
std::optional<LodTier> parse_lod_tier(std::string_view name) {
    if (name == "Full") return LodTier::Full;
    if (name == "Reduced") return LodTier::Reduced;
    if (name == "Minimal") return LodTier::Minimal;
    if (name == "Frozen") return LodTier::Frozen;
    return std::nullopt;
}

std::uint32_t LodSystem::add_body(const std::array<double, 3>& position, double priority) {
    // Priority is narrowed to float and clamped to [0, 1]. A NaN priority passes both tests
    // unchanged.
    float p = static_cast<float>(priority);
    if (p < 0.0f) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    const std::uint32_t id = next_id_++;
    // New bodies start in Full, so the first update() reports only the bodies that land elsewhere.
    bodies_.push_back({position, id, p, LodTier::Full});
    return id;
}

const LodBody* LodSystem::find(std::uint32_t id) const {
    for (const LodBody& b : bodies_)
        if (b.id == id) return &b;
    return nullptr;
}

LodBody* LodSystem::find(std::uint32_t id) {
    // Reuses the const search. This object is non-const on this path, so returning a mutable
    // pointer is allowed.
    return const_cast<LodBody*>(static_cast<const LodSystem*>(this)->find(id));
}

void LodSystem::remove_body(std::uint32_t id) {
    std::erase_if(bodies_, [id](const LodBody& b) { return b.id == id; });
}

void LodSystem::update_position(std::uint32_t id, const std::array<double, 3>& position) {
    if (LodBody* b = find(id)) b->position = position;
}

double LodSystem::distance(const LodBody& b) const {
    const double dx = b.position[0] - focus_[0];
    const double dy = b.position[1] - focus_[1];
    const double dz = b.position[2] - focus_[2];
    return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

std::vector<LodChange> LodSystem::update() {
    std::vector<LodChange> changes;
    for (LodBody& b : bodies_) {
        // Priority 1 shortens the distance by 30%. Example: distance 200 with priority 1 gives 140
        // (Reduced); with priority 0 it stays 200 (Minimal).
        const double scaled = (1.0 - 0.3 * static_cast<double>(b.priority)) * distance(b);
        const LodTier t = tier_for(scaled);
        if (t != b.tier) {
            changes.push_back({b.id, b.tier, t});
            b.tier = t;
        }
    }
    return changes;
}

std::optional<LodTier> LodSystem::tier(std::uint32_t id) const {
    if (auto* b = find(id)) return b->tier;
    return std::nullopt;
}

std::vector<std::uint32_t> LodSystem::bodies_in_tier(LodTier t) const {
    std::vector<std::uint32_t> ids;
    for (const LodBody& b : bodies_)
        if (b.tier == t) ids.push_back(b.id);
    return ids;
}

std::optional<double> LodSystem::distance_to_focus(std::uint32_t id) const {
    if (auto* b = find(id)) return distance(*b);
    return std::nullopt;
}

std::uint32_t LodSystem::substeps_for(std::uint32_t id) const {
    // An unknown id gives 0, the same as a Frozen body.
    if (auto* b = find(id)) return kSubsteps[static_cast<int>(b->tier)];
    return 0;
}

std::array<std::size_t, 4> LodSystem::tier_counts() const {
    std::array<std::size_t, 4> c{};
    for (const LodBody& b : bodies_) ++c[static_cast<int>(b.tier)];
    return c;
}

std::string LodSystem::changes_json(const std::vector<LodChange>& changes) {
    JsonWriter w;
    w.begin_array();
    for (const LodChange& c : changes)
        w.begin_object()
            .field_u64("id", c.id)
            .field_string("old_tier", lod_tier_name(c.old_tier))
            .field_string("new_tier", lod_tier_name(c.new_tier))
            .end_object();
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::services
