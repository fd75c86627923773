// The rigid submodule's body container: handles, copies in and out, impulses
// and radius queries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/rigid/body.hpp"
#include "core/rigid/handle_list.hpp"

namespace quorvindel::rigid {

class RigidBodySet : public HandleList<RigidBody> {
public:
    // Δv = J / m on the first body with that handle; static, kinematic and
    // massless (or NaN-mass) bodies, and unknown handles, are left alone.
    void apply_impulse(std::uint32_t handle, const Vec3& impulse);

    // Handles of the bodies with |p - center|² <= radius², in storage order.
    std::vector<std::uint32_t> bodies_in_radius(const Vec3& center, double radius) const;

    std::string repr() const { return repr_with("PyRigidBodySet"); }
};

}  // namespace quorvindel::rigid
