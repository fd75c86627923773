/*
 * Turns the arena of scope records of one frame into a tree and renders it. begin_frame clears the
 * arena and stamps the start; end_frame measures the frame, builds the tree under a root named
 * "frame" and clears the arena again. The renderers walk that tree depth-first as JSON, CSV or
 * folded stacks.
 */
#include "core/io/profiler.hpp"

#include "common/json_writer.hpp"

namespace quorvindel::io {

void ProfilerSession::begin_frame() {
    nodes_.clear();
    stack_.clear();
    frame_start_ = std::chrono::steady_clock::now();
}

namespace {
// Collects every record whose parent equals the given index (nullopt selects the top-level
// records) in arena order and recurses into each, so every level rescans the whole arena; the
// returned node carries only children, and its caller fills in the rest.
ScopeNode build(const std::vector<ScopeRecord>& nodes, std::optional<std::size_t> parent) {
    ScopeNode n;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent != parent) continue;
        ScopeNode child = build(nodes, i);
        child.name = nodes[i].name;
        child.call_count = nodes[i].call_count;
        child.total_ns = nodes[i].total_ns;
        child.max_ns = nodes[i].max_ns;
        n.children.push_back(std::move(child));
    }
    return n;
}

void write_node(JsonWriter& w, const ScopeNode& n) {
    w.begin_object()
        .field_string("name", n.name)
        .field_u64("call_count", n.call_count)
        .field_u64("total_ns", n.total_ns)
        .field_u64("max_ns", n.max_ns)
        .key("children")
        .begin_array();
    for (const ScopeNode& c : n.children) write_node(w, c);
    w.end_array().end_object();
}

void csv_node(std::string& s, const ScopeNode& n) {
    s += n.name + "," + std::to_string(n.call_count) + "," + std::to_string(n.total_ns) + "," +
         std::to_string(n.max_ns) + "\n";
    for (const ScopeNode& c : n.children) csv_node(s, c);
}

// Only leaves emit a line, holding their semicolon-joined path and their own total_ns, e.g.
// "frame;physics;solve 120"; time an inner scope spends outside its children does not appear.
void folded_node(std::string& s, const ScopeNode& n, const std::string& path) {
    if (n.children.empty()) {
        s += path + " " + std::to_string(n.total_ns) + "\n";
        return;
    }
    for (const ScopeNode& c : n.children) folded_node(s, c, path + ";" + c.name);
}
}  // namespace

FrameReport ProfilerSession::end_frame() {
    std::uint64_t frame_ns = 0;
    if (frame_start_) {
        const auto elapsed = std::chrono::steady_clock::now() - *frame_start_;
        frame_ns = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
        frame_start_.reset();
    }
    // Without a preceding begin_frame, frame_ns stays 0.
    FrameReport r{frame_ns, build(nodes_, std::nullopt)};
    r.root.name = "frame";
    r.root.call_count = 1;
    std::uint64_t sum = 0;
    for (const ScopeNode& c : r.root.children) sum += c.total_ns;
    // The root total is the sum of the top-level totals, not frame_ns: scopes of 300 and 200 ns
    // give 500 even if the frame took longer.
    r.root.total_ns = r.root.max_ns = sum;
    nodes_.clear();
    stack_.clear();
    return r;
}

std::string FrameReport::to_json() const {
    JsonWriter w;
    w.begin_object().field_u64("frame_ns", frame_ns).key("root");
    write_node(w, root);
    w.end_object();
    return w.take();
}

std::string FrameReport::to_csv() const {
    std::string s = "name,call_count,total_ns,max_ns\n";
    csv_node(s, root);
    return s;
}

std::string FrameReport::to_folded_stacks() const {
    std::string s;
    folded_node(s, root, root.name);
    return s;
}

}  // namespace quorvindel::io
