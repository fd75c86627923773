/*
 * Solves inverse kinematics on an IkChain, which stores each segment as an offset from its start
 * to its end, plus its length and cone limit. Each solver reads the current pose as world
 * positions (the root plus running sums of offsets), moves those points and writes them back with
 * set_offsets, so the next solve starts from the last pose. IkSolver::solve dispatches either to
 * iterative FABRIK with cone clamping or to the closed-form two-bone layout. ik_result_json
 * serialises a result together with its positions.
 */
#include "core/animation/ik.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/json_writer.hpp"
#include "common/number_format.hpp"

namespace quorvindel::animation {

using vec3::add;
using vec3::cross;
using vec3::divide;
using vec3::dot;
using vec3::is_finite;
using vec3::length;
using vec3::scale;
using vec3::sub;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTiny = 1e-12;

// p + d * length: the end of a segment placed along d.
Vec3 along(const Vec3& p, const Vec3& d, double length) { return add(p, scale(d, length)); }

// Unit vector of v, or `fallback` when v is shorter than 1e-12.
Vec3 direction_or(const Vec3& v, const Vec3& fallback) {
    double n = length(v);
    return n < kTiny ? fallback : divide(v, n);
}

// An empty chain returns the root-to-target distance as its residual and leaves the chain
// untouched. A target exactly at full reach still takes the iterative path.
IkSolver::Result solve_fabrik(IkChain& chain, const Vec3& t, std::uint64_t max_iterations, double tolerance) {
    const Vec3& r = chain.root();
    const std::size_t n = chain.segment_count();
    if (n == 0) return {0, length(sub(t, r)), false};

    const std::vector<double>& len = chain.lengths();
    const std::vector<IkJoint>& joints = chain.joints();
    std::vector<Vec3> p = chain.joint_world_positions();
    const double total = chain.total_reach();
    const double dist = length(sub(t, r));

    IkSolver::Result result{0, 0.0, false};
    if (dist > total) {
        // Out of reach: a straight line toward the target, no cone limits.
        Vec3 d = dist < kTiny ? Vec3{1.0, 0.0, 0.0} : divide(sub(t, r), dist);
        p[0] = r;
        for (std::size_t i = 0; i < n; ++i) p[i + 1] = along(p[i], d, len[i]);
    } else {
        std::uint64_t passes = 0;
        for (;;) {
            // With max_iterations 0 no pass runs. The current pose is written back and its
            // residual is reported, with converged false.
            if (passes == max_iterations) {
                result.iterations = passes;
                break;
            }
            // Backward: from the target to the root.
            p[n] = t;
            // Each joint is pulled to len[i] from its successor along its current direction. A
            // coincident pair falls back to +y here and to -y in the forward pass.
            for (std::size_t i = n; i-- > 0;) {
                p[i] = along(p[i + 1], direction_or(sub(p[i], p[i + 1]), {0.0, 1.0, 0.0}), len[i]);
                if (i > 0) clamp_cone(p[i - 1], p[i], p[i + 1], joints[i].cone_angle, len[i]);
            }
            // Forward: from the root to the end.
            p[0] = r;
            for (std::size_t i = 0; i < n; ++i) {
                p[i + 1] = along(p[i], direction_or(sub(p[i + 1], p[i]), {0.0, -1.0, 0.0}), len[i]);
                if (i + 2 <= n) clamp_cone(p[i], p[i + 1], p[i + 2], joints[i].cone_angle, len[i]);
            }
            ++passes;
            // Convergence is tested only after a complete backward and forward pass.
            if (length(sub(t, p[n])) < tolerance) {
                result.iterations = passes;
                result.converged = true;
                break;
            }
        }
    }
    chain.set_offsets(p);
    result.residual = length(sub(t, p[n]));
    return result;
}

[[noreturn]] void refuse_lengths(double l1, double l2) {
    throw std::invalid_argument("two-bone IK needs two segment lengths of at least 5e-10, got " + fmt::plain(l1) +
                                " and " + fmt::plain(l2));
}

IkSolver::Result solve_two_bone(IkChain& chain, const Vec3& t) {
    // A chain without exactly two segments returns an infinite residual without throwing and
    // without touching the pose.
    if (chain.segment_count() != 2 || chain.lengths().size() != 2)
        return {0, std::numeric_limits<double>::infinity(), false};
    const Vec3& r = chain.root();
    const double l1 = chain.lengths()[0], l2 = chain.lengths()[1];
    // Example: with lengths 1 and 1, lo = 0 and hi = 1.999999999. With equal lengths L, the range
    // stays non-empty only when 2L - 1e-9 >= 0, that is L >= 5e-10.
    const double lo = std::fabs(l1 - l2), hi = l1 + l2 - 1e-9;
    // A negative or too short segment empties [lo, hi]; NaN never compares.
    if (!(lo <= hi)) refuse_lengths(l1, l2);

    const double dist = length(sub(t, r));
    // The target distance is clamped into [lo, hi]. A target at 5 with lengths 1 and 1 is solved
    // as if at 1.999999999, and the end stops short on the line toward it.
    double d = dist;
    if (d < lo) d = lo;
    if (d > hi) d = hi;
    const Vec3 u = dist < kTiny ? Vec3{1.0, 0.0, 0.0} : divide(sub(t, r), dist);

    // Law of cosines at the root. Equal lengths with the target at the root
    // give 0/0: take its limit d -> 0, cos = 0, a right-angle fold whose end
    // returns to the root.
    const double denom = (l1 + l1) * d;
    // Example: l1 = l2 = d = 1 gives (1 + 1 - 1) / 2 = 0.5, a 60-degree root angle, so m = r +
    // 0.5u + 0.866w.
    double cos_a = denom == 0.0 ? 0.0 : ((d * d + l1 * l1) - l2 * l2) / denom;
    if (cos_a < -1.0) cos_a = -1.0;
    if (cos_a > 1.0) cos_a = 1.0;
    const double sin_a = std::sqrt(std::fmax(1.0 - cos_a * cos_a, 0.0));

    // Bend toward the axis least aligned with u.
    const double ax = std::fabs(u[0]), ay = std::fabs(u[1]), az = std::fabs(u[2]);
    Vec3 e{0.0, 0.0, 1.0};
    // The axis with the smallest |component| of u is chosen, with ties going to x and then y. For
    // u = (0,0,1) this picks x, and w = u x x = (0,1,0), so the chain bends toward +y.
    if (ax <= ay && ax <= az)
        e = {1.0, 0.0, 0.0};
    else if (ay <= az && ay <= ax)
        e = {0.0, 1.0, 0.0};
    const Vec3 w = direction_or(cross(u, e), {0.0, 1.0, 0.0});

    const Vec3 m = add(add(r, scale(u, l1 * cos_a)), scale(w, l1 * sin_a));
    // The end is placed l2 from m toward the target, so an unreachable target still gets the
    // farthest pose on its line.
    const Vec3 v = direction_or(sub(t, m), u);
    const Vec3 end = along(m, v, l2);
    if (!is_finite(m) || !is_finite(end))
        throw std::invalid_argument("two-bone IK has no finite pose for this target and chain");

    // The finiteness check above throws before this write, so a failed solve leaves the chain
    // unchanged.
    chain.set_offsets({r, m, end});
    const double residual = length(sub(t, end));
    return {1, residual, residual < 0.0001};
}

}  // namespace

// The initial pose hangs straight down: each offset is (0, -length, 0) from the previous point.
IkChain::IkChain(const Vec3& root, const std::vector<IkSegment>& segments) : root_(root) {
    joints_.reserve(segments.size());
    lengths_.reserve(segments.size());
    for (const IkSegment& s : segments) {
        joints_.push_back({{0.0, -s.length, 0.0}, s.cone_angle, s.third});
        lengths_.push_back(s.length);
    }
}

double IkChain::total_reach() const {
    // Starting from -0.0 gives an empty chain a reach of -0.0. Adding any length gives the same
    // result as starting from 0.
    double sum = -0.0;
    for (double l : lengths_) sum += l;
    return sum;
}

std::vector<Vec3> IkChain::joint_world_positions() const {
    std::vector<Vec3> p;
    p.reserve(joints_.size() + 1);
    p.push_back(root_);
    for (const IkJoint& j : joints_) p.push_back(add(p.back(), j.offset));
    return p;
}

void IkChain::set_offsets(const std::vector<Vec3>& positions) {
    // `positions` must hold at least segment_count() + 1 points; any extras are ignored.
    for (std::size_t i = 0; i < joints_.size(); ++i) joints_[i].offset = sub(positions[i + 1], positions[i]);
}

IkSolver::Result IkSolver::solve(IkChain& chain, const Vec3& target) const {
    if (method == IkMethod::TwoBone) return solve_two_bone(chain, target);
    return solve_fabrik(chain, target, max_iterations, tolerance);
}

void clamp_cone(const Vec3& parent, const Vec3& joint, Vec3& child, double max_angle, double length) {
    // Nothing moves when the limit is near pi, when either segment is shorter than kTiny, or when
    // the bend already fits. A fully reversed child has a near-zero cross product and no axis, so
    // it is also left as it is.
    if (max_angle >= kPi - 1e-6) return;
    Vec3 a = sub(joint, parent), b = sub(child, joint);
    const double na = vec3::length(a), nb = vec3::length(b);
    if (na < kTiny || nb < kTiny) return;
    a = divide(a, na);
    b = divide(b, nb);
    double c = dot(a, b);
    if (c < -1.0) c = -1.0;
    if (c > 1.0) c = 1.0;
    if (std::acos(c) <= max_angle) return;
    Vec3 k = cross(a, b);
    const double nk = vec3::length(k);
    if (nk < kTiny) return;
    k = divide(k, nk);
    // Rodrigues: a rotated about k by max_angle.
    const double cs = std::cos(max_angle), sn = std::sin(max_angle);
    const Vec3 ka = cross(k, a);
    const double kd = dot(k, a);
    Vec3 v;
    // Because k is perpendicular to a, the k·a term is near 0, and v is a turned by max_angle
    // toward b.
    for (int i = 0; i < 3; ++i) v[i] = (a[i] * cs + ka[i] * sn) + (k[i] * kd) * (1.0 - cs);
    const double nv = vec3::length(v);
    if (nv >= kTiny)
        v = divide(v, nv);
    else
        v = a;
    child = along(joint, v, length);
}

std::string ik_result_json(const IkSolver::Result& result, const std::vector<Vec3>& positions) {
    JsonWriter w;
    w.begin_object().field_bool("converged", result.converged).field_u64("iterations", result.iterations);
    w.key("positions").begin_array();
    // Each position is written as a three-number array.
    for (const Vec3& p : positions) w.f64_array(p.data(), 3);
    w.end_array().field_f64("residual", result.residual).end_object();
    return w.take();
}

}  // namespace quorvindel::animation
