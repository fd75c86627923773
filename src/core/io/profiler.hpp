// Per-frame scope profiler: an arena of scopes reported as a tree.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvindel::io {

// Arena entry; parent is the index of the enclosing record in the same arena, or nullopt for a
// top-level scope.
struct ScopeRecord {
    std::optional<std::size_t> parent;
    std::string name;
    std::uint64_t call_count, total_ns, max_ns;
};

// Tree form of a record, built by end_frame.
struct ScopeNode {
    std::string name;
    std::uint64_t call_count, total_ns, max_ns;
    std::vector<ScopeNode> children;
};

struct FrameReport {
    std::uint64_t frame_ns;
    ScopeNode root;

    std::string to_json() const;
    std::string to_csv() const;
    std::string to_folded_stacks() const;
};

class ProfilerSession {
public:
    void begin_frame();
    FrameReport end_frame();
    std::size_t node_count() const { return nodes_.size(); }

private:
    std::vector<ScopeRecord> nodes_;
    std::vector<std::size_t> stack_;
    // Set by begin_frame and reset by end_frame; while it is empty, end_frame reports frame_ns as
    // 0.
    std::optional<std::chrono::steady_clock::time_point> frame_start_;
};

}  // namespace quorvindel::io
