// Inverse kinematics for a serial chain hanging from a fixed root: FABRIK
// (forward and backward reaching with per-joint cone limits) and the closed
// form two-bone solution. The chain keeps the pose of its last solve.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::animation {

struct IkJoint {
    Vec3 offset;        // from the segment's start point to its end point
    double cone_angle;  // largest bend; >= pi - 1e-6 means unlimited
    double third;       // kept from the segment tuple, read by nothing
};

struct IkSegment {
    double length, cone_angle, third;
};

class IkChain {
public:
    IkChain(const Vec3& root, const std::vector<IkSegment>& segments);

    const Vec3& root() const { return root_; }
    const std::vector<IkJoint>& joints() const { return joints_; }
    const std::vector<double>& lengths() const { return lengths_; }
    std::size_t segment_count() const { return joints_.size(); }
    double total_reach() const;
    // root, then the end of every segment.
    std::vector<Vec3> joint_world_positions() const;
    void set_offsets(const std::vector<Vec3>& positions);

private:
    std::vector<IkJoint> joints_;
    std::vector<double> lengths_;
    Vec3 root_;
};

enum class IkMethod : std::uint8_t { Fabrik, TwoBone };

struct IkSolver {
    IkMethod method;
    std::uint64_t max_iterations;
    double tolerance;

    static IkSolver fabrik() { return {IkMethod::Fabrik, 20, 0.0001}; }
    static IkSolver two_bone() { return {IkMethod::TwoBone, 0, 0.0}; }

    struct Result {
        std::uint64_t iterations;
        double residual;
        bool converged;
    };
    // Two-bone: throws std::invalid_argument (chain unchanged) for lengths
    // that leave no reachable range and for a pose that would not be finite.
    Result solve(IkChain& chain, const Vec3& target) const;
};

// Keeps the bend at `joint` (between parent->joint and joint->child) within
// max_angle, moving child to joint + length along the limited direction.
void clamp_cone(const Vec3& parent, const Vec3& joint, Vec3& child, double max_angle, double length);

// {"converged":..,"iterations":..,"positions":[[x,y,z],..],"residual":..}
std::string ik_result_json(const IkSolver::Result& result, const std::vector<Vec3>& positions);

}  // namespace quorvindel::animation
