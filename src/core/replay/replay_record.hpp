// Replay records: the external commands applied to a simulation, step by
// step, with their pretty record JSON and compact per-step JSON.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvindel::replay {

struct ReplayCommand {
    // Declaration order; also the order of the variant names in messages.
    enum class Kind : std::uint8_t {
        ApplyForce,
        ApplyImpulse,
        ApplyTorque,
        SetVelocity,
        SetAngularVelocity,
        SetPosition,
        Wake,
    };
    Kind kind = Kind::Wake;
    std::uint64_t body_index = 0;
    std::array<double, 3> vector{};  // unused by Wake

    bool operator==(const ReplayCommand&) const = default;
};

struct ReplayStep {
    std::uint64_t step_index = 0;
    double dt = 0.0;
    std::vector<ReplayCommand> commands;

    bool operator==(const ReplayStep&) const = default;
    // {"step_index":0,"dt":0.01,"commands":[...]} without any blank.
    std::string to_compact_json() const;
};

struct ReplayRecord {
    std::uint32_t version = 1;
    std::uint64_t seed = 0;
    std::string label;
    std::vector<ReplayStep> steps;

    bool operator==(const ReplayRecord&) const = default;

    std::uint64_t total_commands() const;
    // Sum of the steps' dt in step order from -0.0 (an empty record gives -0.0).
    double total_sim_time() const;
    // ReplayRecord { version=1, seed=7, label="", steps=1, total_time=0.0167s, total_commands=1 }
    std::string summary() const;
    // Pretty JSON; non-finite numbers are written null.
    std::string to_json() const;
    // Throws json::ReadError (ValueError) with the reader's message.
    static ReplayRecord from_json(std::string_view text);
};

}  // namespace quorvindel::replay
