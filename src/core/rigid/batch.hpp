// Batch force and body filter records of the rigid submodule: they hold,
// return and print their values; nothing applies or evaluates them.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/rigid/body.hpp"

namespace quorvindel::rigid {

struct BatchForce {
    std::uint32_t handle = 0;
    Vec3 force{};
    std::optional<Vec3> point;  // none = centre of mass
    bool is_impulse = false;

    std::string repr() const;
};

struct BodyFilter {
    double min_mass = 0.0;
    double max_mass = std::numeric_limits<double>::infinity();
    bool include_static = true;
    bool include_kinematic = true;
    bool include_sleeping = true;
    std::optional<std::string> tag_contains;

    static BodyFilter dynamic_only();
    std::string repr() const;
};

}  // namespace quorvindel::rigid
