/*
 * Material table for contacts: each material's restitution and friction are combined by a rule,
 * and per-pair overrides can replace the result. Materials live in a vector indexed by id, with a
 * name-to-id map beside it. Overrides sit in an ordered map keyed by the unordered id pair. Each
 * contact query checks for a stored pair value, then reads both materials' fields, or a fallback
 * for an unknown id, and combines them by the pair's rule or the table's rule.
 */
#include "core/materials/material_table.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_format.hpp"
#include "common/numeric.hpp"

namespace quorvindel::materials {

// Combines the two materials' values. With Average, concrete (0.2) and rubber (0.65) give a
// restitution of 0.425.
double combine(CombineRule rule, double va, double vb) {
    switch (rule) {
        case CombineRule::Min: return num::min_ignore_nan(va, vb);
        case CombineRule::Max: return num::max_ignore_nan(va, vb);
        // A negative product is clamped to 0 before the root, so the result is never negative. For
        // static friction 0.7 and 0.85, the product is 0.595 and the root about 0.771.
        case CombineRule::GeometricMean: return std::sqrt(num::max_ignore_nan(va * vb, 0.0));
        case CombineRule::Multiply: return va * vb;
        case CombineRule::Average:
        // TableDefault that reaches this point, because the table rule itself is TableDefault, is
        // treated as Average.
        case CombineRule::TableDefault: break;
    }
    return (va + vb) * 0.5;
}

// The brace order follows MaterialDef: name, density, restitution, static friction, dynamic
// friction, linear damping, angular damping. Ids follow the call order, so concrete is 0 and glass
// is 5.
MaterialTable::MaterialTable() {
    register_material({"concrete", 2300, 0.2, 0.7, 0.6, 0, 0});
    register_material({"rubber", 1100, 0.65, 0.85, 0.75, 0.01, 0.01});
    register_material({"metal", 7850, 0.3, 0.5, 0.45, 0, 0});
    register_material({"ice", 917, 0.1, 0.05, 0.03, 0, 0});
    register_material({"wood", 700, 0.4, 0.55, 0.45, 0.005, 0.005});
    register_material({"glass", 2500, 0.5, 0.4, 0.35, 0, 0});
}

// A name already registered is overwritten in place and keeps its id. A new name gets the next id,
// equal to the current count.
std::uint32_t MaterialTable::register_material(MaterialDef def) {
    auto it = index_.find(def.name);
    if (it != index_.end()) {
        materials_[it->second] = std::move(def);
        return it->second;
    }
    const auto id = static_cast<std::uint32_t>(materials_.size());
    index_.emplace(def.name, id);
    materials_.push_back(std::move(def));
    return id;
}

std::optional<std::uint32_t> MaterialTable::id_for_name(const std::string& name) const {
    auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

// operator[] creates an empty override when the pair is absent, so every setter adds to
// pair_count. Because of key(), (a, b) and (b, a) share one entry.
PairOverride& MaterialTable::pair_entry(std::uint32_t a, std::uint32_t b) { return pairs_[key(a, b)]; }

void MaterialTable::set_pair_restitution(std::uint32_t a, std::uint32_t b, double v) {
    pair_entry(a, b).restitution = v;
}
void MaterialTable::set_pair_static_friction(std::uint32_t a, std::uint32_t b, double v) {
    pair_entry(a, b).static_friction = v;
}
void MaterialTable::set_pair_dynamic_friction(std::uint32_t a, std::uint32_t b, double v) {
    pair_entry(a, b).dynamic_friction = v;
}
void MaterialTable::set_pair_rule(std::uint32_t a, std::uint32_t b, CombineRule rule) { pair_entry(a, b).rule = rule; }

double MaterialTable::contact(std::uint32_t a, std::uint32_t b, std::optional<double> PairOverride::* slot,
                              double MaterialDef::* field, double fallback, CombineRule table_rule) const {
    const PairOverride* entry = nullptr;
    if (auto it = pairs_.find(key(a, b)); it != pairs_.end()) entry = &it->second;
    // A stored value for this quantity is returned as is, with no combining.
    if (entry && (entry->*slot)) return *(entry->*slot);
    // An id past the table reads the caller's fallback. For example, contact_static_friction(1,
    // 99) on the six presets averages 0.85 and 0.5 to 0.675.
    const double va = a < materials_.size() ? materials_[a].*field : fallback;
    const double vb = b < materials_.size() ? materials_[b].*field : fallback;
    // The pair's rule wins unless it is TableDefault. This lets a pair keep its own rule while
    // leaving its values to the materials.
    const CombineRule rule = entry && entry->rule != CombineRule::TableDefault ? entry->rule : table_rule;
    return combine(rule, va, vb);
}

// The fallbacks for unknown ids are 0.0 for restitution, 0.5 for static friction and 0.4 for
// dynamic friction. Restitution uses restitution_rule_, and both frictions share friction_rule_.
double MaterialTable::contact_restitution(std::uint32_t a, std::uint32_t b) const {
    return contact(a, b, &PairOverride::restitution, &MaterialDef::restitution, 0.0, restitution_rule_);
}
double MaterialTable::contact_static_friction(std::uint32_t a, std::uint32_t b) const {
    return contact(a, b, &PairOverride::static_friction, &MaterialDef::static_friction, 0.5, friction_rule_);
}
double MaterialTable::contact_dynamic_friction(std::uint32_t a, std::uint32_t b) const {
    return contact(a, b, &PairOverride::dynamic_friction, &MaterialDef::dynamic_friction, 0.4, friction_rule_);
}

// Writes a header with the material and override counts, then one line per id in id order.
// Override contents are not listed.
std::string MaterialTable::summary() const {
    std::string s = "MaterialTable: " + std::to_string(materials_.size()) + " materials, " +
                    std::to_string(pairs_.size()) + " pair overrides\n";
    for (std::size_t id = 0; id < materials_.size(); ++id) {
        const MaterialDef& m = materials_[id];
        s += "  [" + fmt::pad_number(std::to_string(id), 2) + "] " + fmt::pad_text(m.name, 12);
        s += " | density=" + fmt::fixed_width(m.density, 6, 0) + " kg/m\u00b3";
        s += " | rest=" + fmt::fixed(m.restitution, 2);
        s += " | sf=" + fmt::fixed(m.static_friction, 2);
        s += " df=" + fmt::fixed(m.dynamic_friction, 2) + "\n";
    }
    return s;
}

}  // namespace quorvindel::materials
