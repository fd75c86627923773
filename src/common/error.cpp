/*
 * Builds each Error's message from its payload. Every factory pairs its Kind with a fixed text.
 * Integers are formatted with std::to_string and doubles with fmt::plain, while parameter and
 * argument names are wrapped in single quotes. The private constructor is reached only through
 * these factories, so kind and message always match.
 */
#include "common/error.hpp"

#include "common/number_format.hpp"

namespace quorvindel {

namespace {
// Adds single quotes without escaping anything inside, so dt becomes 'dt'.
std::string quoted(const std::string& s) { return "'" + s + "'"; }
}  // namespace

Error Error::invalid_handle(std::uint32_t handle) {
    return {Kind::InvalidHandle, "invalid handle: " + std::to_string(handle)};
}
Error Error::body_not_found(std::uint32_t handle) {
    return {Kind::BodyNotFound, "body not found: handle=" + std::to_string(handle)};
}
Error Error::collider_not_found(std::uint32_t handle) {
    return {Kind::ColliderNotFound, "collider not found: handle=" + std::to_string(handle)};
}
Error Error::invalid_parameter(std::string name, std::string reason) {
    // For example, ("dt", "must be finite") gives "invalid parameter 'dt': must be finite".
    return {Kind::InvalidParameter, "invalid parameter " + quoted(name) + ": " + reason};
}
Error Error::invalid_mass(double value) {
    return {Kind::InvalidMass, "mass must be positive, got " + fmt::plain(value)};
}
Error Error::invalid_time_step(double value) {
    return {Kind::InvalidTimeStep, "time step must be positive, got " + fmt::plain(value)};
}
Error Error::invalid_dimension(double value) {
    return {Kind::InvalidDimension, "dimension must be positive, got " + fmt::plain(value)};
}
Error Error::world_at_capacity(std::uint64_t maximum) {
    // For example, 1024 gives "world at capacity: max 1024 bodies".
    return {Kind::WorldAtCapacity, "world at capacity: max " + std::to_string(maximum) + " bodies"};
}
Error Error::simulation_diverged(std::uint64_t step) {
    return {Kind::SimulationDiverged, "simulation diverged at step " + std::to_string(step)};
}
Error Error::solver_not_converged(std::uint32_t iterations) {
    return {Kind::SolverNotConverged, "solver did not converge after " + std::to_string(iterations) + " iterations"};
}
Error Error::body_sleeping(std::uint32_t handle) {
    return {Kind::BodySleeping, "body " + std::to_string(handle) + " is sleeping"};
}
// The detail is appended unchanged after the fixed prefix.
Error Error::serialization(std::string detail) { return {Kind::Serialization, "serialization error: " + detail}; }
Error Error::snapshot_validation(std::string detail) {
    return {Kind::SnapshotValidation, "snapshot validation failed: " + detail};
}
Error Error::type_mismatch(std::string expected, std::string got) {
    return {Kind::TypeMismatch, "type error: expected " + expected + ", got " + got};
}
Error Error::missing_argument(std::string name) { return {Kind::MissingArgument, "missing argument: " + quoted(name)}; }
Error Error::wrong_array_length(std::uint64_t expected, std::uint64_t got) {
    // For example, (3, 2) gives "wrong array length: expected 3, got 2".
    return {Kind::WrongArrayLength,
            "wrong array length: expected " + std::to_string(expected) + ", got " + std::to_string(got)};
}
// The only kind without a prefix: the message is moved in as given.
Error Error::other(std::string message) { return {Kind::Other, std::move(message)}; }

}  // namespace quorvindel
