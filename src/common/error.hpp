// The program-wide error type and the small family of failures the bindings
// translate into specific Python exception classes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace quorvindel {

// The 17 failure kinds, numbered in declaration order. Each carries its payload;
// `message()` fills the kind's fixed template.
struct Error : std::exception {
    enum class Kind : std::uint8_t {
        InvalidHandle,
        BodyNotFound,
        ColliderNotFound,
        InvalidParameter,
        InvalidMass,
        InvalidTimeStep,
        InvalidDimension,
        WorldAtCapacity,
        SimulationDiverged,
        SolverNotConverged,
        BodySleeping,
        Serialization,
        SnapshotValidation,
        TypeMismatch,
        MissingArgument,
        WrongArrayLength,
        Other,
    };

    static Error invalid_handle(std::uint32_t handle);
    static Error body_not_found(std::uint32_t handle);
    static Error collider_not_found(std::uint32_t handle);
    static Error invalid_parameter(std::string name, std::string reason);
    static Error invalid_mass(double value);
    static Error invalid_time_step(double value);
    static Error invalid_dimension(double value);
    static Error world_at_capacity(std::uint64_t maximum);
    static Error simulation_diverged(std::uint64_t step);
    static Error solver_not_converged(std::uint32_t iterations);
    static Error body_sleeping(std::uint32_t handle);
    static Error serialization(std::string detail);
    static Error snapshot_validation(std::string detail);
    static Error type_mismatch(std::string expected, std::string got);
    static Error missing_argument(std::string name);
    static Error wrong_array_length(std::uint64_t expected, std::uint64_t got);
    static Error other(std::string message);

    Kind kind() const noexcept { return kind_; }
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    Error(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
    Kind kind_;
    std::string message_;
};

// A file could not be written or read; reaches Python as OSError with the
// operating system's message.
struct IoFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An unknown key in a keyed lookup; reaches Python as KeyError(key).
struct KeyNotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Plain ValueError / IndexError / OverflowError from the core: throw
// std::invalid_argument, std::out_of_range and std::overflow_error, which the
// binding layer maps to those classes; std::bad_alloc becomes MemoryError.

}  // namespace quorvindel
