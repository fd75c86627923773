/*
 * Text forms of BatchForce and BodyFilter, plus a filter preset that keeps only dynamic bodies.
 */
#include "core/rigid/batch.hpp"

#include "common/number_format.hpp"

namespace quorvindel::rigid {

std::string BatchForce::repr() const {
    return "PyBatchForce(handle=" + std::to_string(handle) + ", force=" + fmt::repr_vec(force) +
           ", impulse=" + fmt::boolean(is_impulse) + ")";
}

// Drops static and kinematic bodies; the mass range, the sleeping flag and the tag keep their
// defaults.
BodyFilter BodyFilter::dynamic_only() {
    BodyFilter f;
    f.include_static = false;
    f.include_kinematic = false;
    return f;
}

std::string BodyFilter::repr() const {
    // Only the mass range and two of the flags are printed; include_sleeping and tag_contains are
    // not.
    std::string s = "PyBodyFilter(mass=[";
    fmt::append_plain(s, min_mass);
    s += ", ";
    fmt::append_plain(s, max_mass);
    s += "], static=";
    s += fmt::boolean(include_static);
    s += ", kinematic=";
    s += fmt::boolean(include_kinematic);
    s += ')';
    return s;
}

}  // namespace quorvindel::rigid
