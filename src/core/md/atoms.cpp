/*
 * Stores atoms as parallel vectors of positions, velocities and type indices, one slot per atom,
 * next to a list of species descriptors. Per-atom mass and charge are looked up through type_of,
 * which falls back when either the atom or its type index is out of range. The totals sum those
 * lookups over all atoms, and temperature derives from the kinetic energy and the atom count.
 */
#include "core/md/atoms.hpp"

namespace quorvindel::md {

// Concatenates the xyz triples in order, so two points give six values.
std::vector<double> flatten(const std::vector<Vec3>& v) {
    std::vector<double> out;
    out.reserve(v.size() * 3);
    for (const Vec3& p : v) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Returns the new type's index, which counts up from 0 in registration order. Duplicates are added
// again.
std::uint64_t AtomSet::register_type(const AtomTypeDesc& desc) {
    types_.push_back(desc);
    return types_.size() - 1;
}

// The type index is stored unchecked. Every new atom starts at rest, so kinetic_energy stays 0
// until velocities change.
std::uint64_t AtomSet::add_atom(const Vec3& position, std::uint64_t type_idx) {
    positions_.push_back(position);
    velocities_.push_back({0.0, 0.0, 0.0});
    type_indices_.push_back(type_idx);
    return positions_.size() - 1;
}

const AtomTypeDesc* AtomSet::type_of(std::uint64_t i) const {
    if (i >= type_indices_.size()) return nullptr;
    const std::uint64_t t = type_indices_[i];
    return t < types_.size() ? &types_[t] : nullptr;
}

double AtomSet::mass(std::uint64_t i) const {
    const AtomTypeDesc* t = type_of(i);
    return t ? t->mass : 1.0;
}

double AtomSet::charge(std::uint64_t i) const {
    const AtomTypeDesc* t = type_of(i);
    return t ? t->charge : 0.0;
}

double AtomSet::net_charge() const {
    // An empty set returns −0.0.
    double q = -0.0;
    for (std::uint64_t i = 0; i < len(); ++i) q += charge(i);
    return q;
}

double AtomSet::kinetic_energy() const {
    double ke = -0.0;
    for (std::uint64_t i = 0; i < len(); ++i) ke += kinetic_energy_of(mass(i), velocities_[i]);
    return ke;
}

// For example, two atoms of mass 1 with speeds 1 and 0 give KE 0.5 and T = 1/6.
double AtomSet::temperature() const { return equipartition_temperature(kinetic_energy(), len()); }

std::vector<double> AtomSet::all_positions() const { return flatten(positions_); }

std::vector<double> AtomSet::all_velocities() const { return flatten(velocities_); }

// Scans every atom in index order and appends the xyz of each match. An unknown type gives an
// empty vector.
std::vector<double> AtomSet::positions_of_type(std::uint64_t type_idx) const {
    std::vector<double> out;
    for (std::size_t i = 0; i < positions_.size(); ++i)
        if (type_indices_[i] == type_idx) out.insert(out.end(), positions_[i].begin(), positions_[i].end());
    return out;
}

}  // namespace quorvindel::md
