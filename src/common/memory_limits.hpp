// The memory this process may use: physical memory, the address-space and
// data rlimits and the memory limit of its cgroup, whichever is smallest.
// num::max_alloc_bytes() reads it once; the parsers take the text of the
// kernel's files so they can be checked without them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvindel::num {

// Reads every limit now (no caching); 1 TiB when none can be read.
std::uint64_t read_memory_limit();

// A cgroup limit file (v2 memory.max, v1 memory.limit_in_bytes): its number
// of bytes, or nullopt for "max" and for anything that is not a plain number.
std::optional<std::uint64_t> parse_cgroup_limit(std::string_view text);

// The limit files that bound the process's memory, from the text of
// /proc/self/cgroup and /proc/self/mountinfo: for every mounted cgroup v2
// hierarchy and v1 memory hierarchy, the file of the process's own cgroup and
// of each ancestor up to the mount point (a parent's limit holds for its
// children too). A cgroup path outside the mount's root (a container that
// sees only its own cgroup) maps to the mount point itself.
std::vector<std::string> cgroup_limit_files(std::string_view proc_self_cgroup, std::string_view mountinfo);

}  // namespace quorvindel::num
