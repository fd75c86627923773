/*
 * Tests trigger volumes (sphere, box, capsule) against bodies treated as spheres, and keeps a
 * record of which volumes currently hold each body. TriggerWorld::update compares each step's
 * containment with that record and emits Enter, Exit and Stay events. The record is a vector of
 * per-body entries in insertion order plus a map from body index to entry position; every step
 * that erases entries must rebuild the map through drop_empty_entries. Volume ids come from a
 * counter and are never handed out twice until it wraps.
 */
#include "core/services/trigger.hpp"

#include <algorithm>
#include <unordered_set>

#include "common/json_writer.hpp"

namespace quorvindel::services {

// Compares squared distances, so no square root is taken; touching counts as inside. Example:
// radius 1, r 0.5, point at distance 1.5 gives 2.25 >= 2.25, inside.
bool TriggerShape::contains_point_with_radius(const Vec3& p, double r) const {
    switch (kind) {
        case Kind::Sphere: {
            const double dx = p[0] - a[0], dy = p[1] - a[1], dz = p[2] - a[2];
            const double rr = radius + r;
            return rr * rr >= (dx * dx + dy * dy) + dz * dz;
        }
        case Kind::Aabb:
            // The box grows by r along each axis, so its corners stay square, not rounded.
            // Example: box [0,1]^3 with r 1 holds (1.9, 1.9, 1.9), about 1.56 from the corner.
            return a[0] - r <= p[0] && p[0] <= b[0] + r && a[1] - r <= p[1] && p[1] <= b[1] + r && a[2] - r <= p[2] &&
                   p[2] <= b[2] + r;
        case Kind::Capsule: {
            const Vec3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const Vec3 pa{p[0] - a[0], p[1] - a[1], p[2] - a[2]};
            const double dd = (d[0] * d[0] + d[1] * d[1]) + d[2] * d[2];
            // Projects p onto segment ab. The 1e-12 floor keeps a zero-length capsule (a == b)
            // from dividing by zero: t becomes 0 and the test is the sphere test at a.
            double t = ((pa[0] * d[0] + pa[1] * d[1]) + pa[2] * d[2]) / std::max(dd, 1e-12);
            if (t < 0.0) t = 0.0;
            if (t > 1.0) t = 1.0;
            const double qx = p[0] - (a[0] + t * d[0]);
            const double qy = p[1] - (a[1] + t * d[1]);
            const double qz = p[2] - (a[2] + t * d[2]);
            const double rr = radius + r;
            return rr * rr >= (qx * qx + qy * qy) + qz * qz;
        }
    }
    // Reached only for a kind value outside the three enumerators.
    return false;
}

std::uint32_t TriggerWorld::add(TriggerShape shape, std::vector<std::string> tags) {
    const std::uint32_t id = next_id_++;  // wraps after 2^32 additions
    // New volumes start enabled.
    volumes_.push_back({shape, std::move(tags), id, true});
    return id;
}

std::uint32_t TriggerWorld::add_sphere(const Vec3& center, double radius, std::vector<std::string> tags) {
    return add({TriggerShape::Kind::Sphere, center, {}, radius}, std::move(tags));
}

std::uint32_t TriggerWorld::add_aabb(const Vec3& min, const Vec3& max, std::vector<std::string> tags) {
    return add({TriggerShape::Kind::Aabb, min, max, 0.0}, std::move(tags));
}

std::uint32_t TriggerWorld::add_capsule(const Vec3& a, const Vec3& b, double radius, std::vector<std::string> tags) {
    return add({TriggerShape::Kind::Capsule, a, b, radius}, std::move(tags));
}

void TriggerWorld::set_enabled(std::uint32_t id, bool enabled) {
    // Linear scan by id; an unknown id changes nothing.
    for (TriggerVolume& v : volumes_)
        if (v.id == id) {
            v.enabled = enabled;
            return;
        }
}

// Erasing shifts entry positions, so the whole index map is rebuilt after every erase; insertion
// order of the remaining entries is kept.
void TriggerWorld::drop_empty_entries() {
    std::erase_if(occupancy_, [](const Occupancy& o) { return o.triggers.empty(); });
    occupancy_index_.clear();
    for (std::size_t i = 0; i < occupancy_.size(); ++i) occupancy_index_[occupancy_[i].body] = i;
}

bool TriggerWorld::remove_volume(std::uint32_t id) {
    auto it = std::find_if(volumes_.begin(), volumes_.end(), [id](const TriggerVolume& v) { return v.id == id; });
    if (it == volumes_.end()) return false;
    *it = std::move(volumes_.back());  // the last volume takes the removed one's place
    volumes_.pop_back();
    // Removal emits no Exit events for bodies the volume held.
    for (Occupancy& o : occupancy_) std::erase(o.triggers, id);
    drop_empty_entries();
    return true;
}

std::size_t TriggerWorld::active_occupancies() const {
    std::size_t n = 0;
    // Counts (body, volume) pairs, not bodies.
    for (const Occupancy& o : occupancy_) n += o.triggers.size();
    return n;
}

std::vector<std::uint64_t> TriggerWorld::bodies_in(std::uint32_t trigger_id) const {
    std::vector<std::uint64_t> out;
    for (const Occupancy& o : occupancy_)
        if (std::find(o.triggers.begin(), o.triggers.end(), trigger_id) != o.triggers.end()) out.push_back(o.body);
    return out;
}

std::vector<std::uint32_t> TriggerWorld::triggers_containing(std::uint64_t body_index) const {
    auto it = occupancy_index_.find(body_index);
    // Bodies with no entry get an empty list.
    if (it == occupancy_index_.end()) return {};
    return occupancy_[it->second].triggers;
}

// Events come out in a fixed order: first Exits of bodies missing from the list, then, for each
// enabled volume in volumes_ order, one event per listed body in list order. A disabled volume is
// skipped, so bodies it held keep their record and receive no Exit while it stays disabled.
std::vector<TriggerEvent> TriggerWorld::update(std::uint64_t step, const std::vector<TriggerBody>& bodies) {
    using K = TriggerEvent::Kind;
    std::vector<TriggerEvent> events;

    // Bodies no longer listed leave every volume that held them.
    std::unordered_set<std::uint64_t> present;
    present.reserve(bodies.size());
    for (const TriggerBody& b : bodies) present.insert(b.index);
    for (Occupancy& o : occupancy_) {
        if (present.count(o.body)) continue;
        for (std::uint32_t id : o.triggers) events.push_back({K::Exit, id, o.body, step});
        o.triggers.clear();
    }
    // Runs before any lookup so the map matches the entries that remain.
    drop_empty_entries();

    // Occupancy entry of each listed body; -1 until one exists. A body listed
    // twice shares its entry, so a miss is looked up again once entries have
    // been created since the last look.
    std::vector<std::ptrdiff_t> entry(bodies.size(), -1);
    // Starts at the largest size_t, never equal to created, so the first call for each body always
    // looks it up.
    std::vector<std::size_t> looked_at(bodies.size(), static_cast<std::size_t>(-1));
    std::size_t created = 0;
    auto entry_of = [&](std::size_t j) -> std::ptrdiff_t {
        // A miss is cached until another entry is created. Example: body 7 listed at j = 0 and j =
        // 3; the first volume creates its entry at j = 0 (created becomes 1), so j = 3, last
        // looked at under another count, looks again and shares that entry.
        if (entry[j] < 0 && looked_at[j] != created) {
            looked_at[j] = created;
            auto it = occupancy_index_.find(bodies[j].index);
            if (it != occupancy_index_.end()) entry[j] = static_cast<std::ptrdiff_t>(it->second);
        }
        return entry[j];
    };

    for (const TriggerVolume& v : volumes_) {
        if (!v.enabled) continue;
        for (std::size_t j = 0; j < bodies.size(); ++j) {
            const TriggerBody& b = bodies[j];
            const bool inside = v.shape.contains_point_with_radius(b.position, b.radius);
            const std::ptrdiff_t e = entry_of(j);
            // Points into occupancy_, which the push_back below may reallocate; the pointer is
            // only used within this iteration and is replaced by the new back entry after any
            // push.
            std::vector<std::uint32_t>* list = e >= 0 ? &occupancy_[e].triggers : nullptr;
            const bool was_inside = list && std::find(list->begin(), list->end(), v.id) != list->end();
            if (was_inside && inside) {
                if (emit_stay_) events.push_back({K::Stay, v.id, b.index, step});
            } else if (was_inside) {
                // The entry may now be empty; it is pruned at the start of the next update or by
                // remove_volume.
                std::erase(*list, v.id);
                events.push_back({K::Exit, v.id, b.index, step});
            } else if (inside) {
                if (!list) {
                    // The new position goes into both the map and the per-call cache so later
                    // volumes and duplicate listings find it.
                    occupancy_index_[b.index] = occupancy_.size();
                    entry[j] = static_cast<std::ptrdiff_t>(occupancy_.size());
                    occupancy_.push_back({b.index, {}});
                    ++created;
                    list = &occupancy_.back().triggers;
                }
                list->push_back(v.id);
                events.push_back({K::Enter, v.id, b.index, step});
            }
        }
    }
    return events;
}

std::string TriggerWorld::events_json(const std::vector<TriggerEvent>& events) {
    JsonWriter w;
    w.begin_array();
    for (const TriggerEvent& e : events) {
        // Any kind that is neither Enter nor Exit is written as "Stay".
        const char* kind = e.kind == TriggerEvent::Kind::Enter  ? "Enter"
                           : e.kind == TriggerEvent::Kind::Exit ? "Exit"
                                                                : "Stay";
        w.begin_object().field_string("kind", kind).field_u64("trigger_id", e.trigger_id);
        w.field_u64("body_index", e.body_index).field_u64("step", e.step).end_object();
    }
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::services
