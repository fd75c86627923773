// Atom records of the md area: a single atom, a species descriptor and a
// typed atom set with per-type masses and charges.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::md {

// The first three values of `v`, or the origin when it has fewer.
inline Vec3 first_three_or_origin(const std::vector<double>& v) {
    if (v.size() < 3) return {0.0, 0.0, 0.0};
    return {v[0], v[1], v[2]};
}

// ½·m·(vx² + vy² + vz²)
inline double kinetic_energy_of(double mass, const Vec3& v) {
    return 0.5 * mass * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

struct MdAtom {
    Vec3 position{};
    Vec3 velocity{};
    Vec3 force{};
    std::uint32_t atom_type = 0;

    double kinetic_energy(double mass) const { return kinetic_energy_of(mass, velocity); }
};

struct AtomTypeDesc {
    std::string name;
    double mass = 1.0;
    double charge = 0.0;
    double lj_epsilon = 1.0;  // stored only
    double lj_sigma = 1.0;    // stored only

    static AtomTypeDesc argon() { return {"Ar", 1.0, 0.0, 1.0, 1.0}; }
    static AtomTypeDesc sodium_ion() { return {"Na+", 22.99, 1.0, 0.35, 2.35}; }
    static AtomTypeDesc chloride_ion() { return {"Cl-", 35.45, -1.0, 0.71, 4.4}; }
};

// Atoms grouped by species. An atom's type index need not name a registered
// type: such atoms (and indices past the atom count) read as mass 1.0 and
// charge 0.0.
class AtomSet {
public:
    explicit AtomSet(double box_size) : box_size(box_size) {}

    double box_size;

    std::uint64_t register_type(const AtomTypeDesc& desc);
    std::uint64_t add_atom(const Vec3& position, std::uint64_t type_idx);

    std::uint64_t len() const { return positions_.size(); }
    bool is_empty() const { return positions_.empty(); }
    double mass(std::uint64_t i) const;
    double charge(std::uint64_t i) const;
    double net_charge() const;
    double kinetic_energy() const;
    double temperature() const;
    std::vector<double> all_positions() const;
    std::vector<double> all_velocities() const;
    std::vector<double> positions_of_type(std::uint64_t type_idx) const;

    const std::vector<Vec3>& positions() const { return positions_; }

private:
    const AtomTypeDesc* type_of(std::uint64_t i) const;

    std::vector<AtomTypeDesc> types_;
    std::vector<Vec3> positions_;
    std::vector<Vec3> velocities_;
    std::vector<std::uint64_t> type_indices_;
};

// x0, y0, z0, x1, ... of a vector list.
std::vector<double> flatten(const std::vector<Vec3>& v);

// 2·KE/(3·N); 0.0 without atoms (k_B = 1).
inline double equipartition_temperature(double kinetic_energy, std::uint64_t n) {
    if (n == 0) return 0.0;
    return 2.0 * kinetic_energy / (3.0 * static_cast<double>(n));
}

}  // namespace quorvindel::md
