/*
 * Builds joint records and their printable forms. The hinge and distance factories start from a
 * ball-socket record and overwrite only the fields in which their type differs. repr prints the
 * handle, the type name and both body handles.
 */
#include "core/rigid/joint.hpp"

namespace quorvindel::rigid {

const char* joint_type_name(JointType t) {
    switch (t) {
        case JointType::BallSocket: return "BallSocket";
        case JointType::Hinge: return "Hinge";
        case JointType::Slider: return "Slider";
        case JointType::Fixed: return "Fixed";
        case JointType::Distance: return "Distance";
    }
    // Reached only for a value outside the five enumerators, such as one cast from a raw integer.
    return "?";
}

Joint Joint::ball_socket(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b, const Vec3& pivot) {
    Joint j;
    j.handle = handle;
    j.body_a = body_a;
    j.body_b = body_b;
    j.anchor_a = pivot;
    // Both anchors share the pivot, and joint_type keeps its BallSocket default.
    j.anchor_b = pivot;
    return j;
}

Joint Joint::hinge(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b, const Vec3& pivot,
                   const Vec3& axis) {
    Joint j = ball_socket(handle, body_a, body_b, pivot);
    j.joint_type = JointType::Hinge;
    j.axis = axis;
    return j;
}

Joint Joint::distance(std::uint32_t handle, std::uint32_t body_a, std::uint32_t body_b, const Vec3& anchor_a,
                      const Vec3& anchor_b, double target) {
    Joint j = ball_socket(handle, body_a, body_b, anchor_a);
    j.joint_type = JointType::Distance;
    // ball_socket set anchor_b to anchor_a, so it has to be replaced here.
    j.anchor_b = anchor_b;
    j.target_distance = target;
    return j;
}

std::string Joint::repr() const {
    return "PyJoint(handle=" + std::to_string(handle) + ", type=" + joint_type_name(joint_type) +
           ", a=" + std::to_string(body_a) + ", b=" + std::to_string(body_b) + ")";
}

}  // namespace quorvindel::rigid
