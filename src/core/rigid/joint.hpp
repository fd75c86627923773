// Joints of the rigid submodule and their container.
#pragma once

#include <cstdint>
#include <string>

#include "core/rigid/body.hpp"
#include "core/rigid/handle_list.hpp"

namespace quorvindel::rigid {

enum class JointType : std::uint8_t { BallSocket = 0, Hinge = 1, Slider = 2, Fixed = 3, Distance = 4 };
const char* joint_type_name(JointType t);

// Bodies are referenced by handle; the handle passed to a factory is overwritten when the record
// goes through JointSet::add.
struct Joint {
    std::uint32_t handle = 0;
    JointType joint_type = JointType::BallSocket;
    std::uint32_t body_a = 0;
    std::uint32_t body_b = 0;
    Vec3 anchor_a{0.0, 0.0, 0.0};
    Vec3 anchor_b{0.0, 0.0, 0.0};
    Vec3 axis{0.0, 1.0, 0.0};
    // The pipeline's step pulls the two bodies of every enabled joint toward this distance,
    // whatever the joint type, so ball-socket and hinge records, which keep 0, are drawn together.
    double target_distance = 0.0;
    // Scales each substep's positional pull as c = err · stiffness · 0.5, so err 1 with stiffness
    // 0.8 moves each movable body by 0.4.
    double stiffness = 0.8;
    bool enabled = true;

    static Joint ball_socket(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b, const Vec3& pivot);
    static Joint hinge(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b, const Vec3& pivot,
                       const Vec3& axis);
    static Joint distance(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor_a,
                          const Vec3& anchor_b, double target);

    std::string repr() const;
};

class JointSet : public HandleList<Joint> {
public:
    std::string repr() const { return repr_with("PyJointSet"); }
};

}  // namespace quorvindel::rigid
