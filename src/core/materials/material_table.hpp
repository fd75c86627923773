// Contact material table: per-pair restitution and friction from two
// materials' values, combined by a rule, with per-pair overrides.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvindel::materials {

// Per-material values, addressed through member pointers by MaterialTable::contact. Only density,
// restitution and the two frictions are read by the table code. The damping fields are stored
// only.
struct MaterialDef {
    std::string name;
    double density = 0.0;
    double restitution = 0.0;
    double static_friction = 0.0;
    double dynamic_friction = 0.0;
    double linear_damping = 0.0;
    double angular_damping = 0.0;
};

// How two materials' values merge into one. TableDefault defers a pair to the table-wide rule, and
// as a table rule it falls through to Average.
enum class CombineRule : std::uint8_t { Min, Max, Average, GeometricMean, Multiply, TableDefault };

double combine(CombineRule rule, double va, double vb);

// Overrides for one unordered material pair. Each set optional replaces the combined value of its
// quantity. rule, unless TableDefault, replaces the table's rule for the quantities left unset.
struct PairOverride {
    std::optional<double> restitution;
    std::optional<double> static_friction;
    std::optional<double> dynamic_friction;
    CombineRule rule = CombineRule::TableDefault;
};

// Ids are indices into materials_ and stay stable, because re-registering a name overwrites it in
// place.
class MaterialTable {
public:
    MaterialTable();  // the six presets, ids 0-5

    std::uint32_t register_material(MaterialDef def);
    std::optional<std::uint32_t> id_for_name(const std::string& name) const;
    std::size_t material_count() const { return materials_.size(); }
    std::size_t pair_count() const { return pairs_.size(); }

    void set_pair_restitution(std::uint32_t a, std::uint32_t b, double value);
    void set_pair_static_friction(std::uint32_t a, std::uint32_t b, double value);
    void set_pair_dynamic_friction(std::uint32_t a, std::uint32_t b, double value);
    void set_pair_rule(std::uint32_t a, std::uint32_t b, CombineRule rule);
    void set_restitution_rule(CombineRule rule) { restitution_rule_ = rule; }
    void set_friction_rule(CombineRule rule) { friction_rule_ = rule; }

    double contact_restitution(std::uint32_t a, std::uint32_t b) const;
    double contact_static_friction(std::uint32_t a, std::uint32_t b) const;
    double contact_dynamic_friction(std::uint32_t a, std::uint32_t b) const;

    std::string summary() const;

private:
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    // Orders the two ids so (3, 1) and (1, 3) map to the same key (1, 3). A material paired with
    // itself is the key (a, a).
    static Key key(std::uint32_t a, std::uint32_t b) { return {std::min(a, b), std::max(a, b)}; }
    PairOverride& pair_entry(std::uint32_t a, std::uint32_t b);
    double contact(std::uint32_t a, std::uint32_t b, std::optional<double> PairOverride::* slot,
                   double MaterialDef::* field, double fallback, CombineRule table_rule) const;

    std::vector<MaterialDef> materials_;
    std::unordered_map<std::string, std::uint32_t> index_;
    // Ordered map, so pairs are held in key order.
    std::map<Key, PairOverride> pairs_;
    // Both table rules start as Average and are changed only by their setters.
    CombineRule restitution_rule_ = CombineRule::Average;
    CombineRule friction_rule_ = CombineRule::Average;
};

}  // namespace quorvindel::materials
