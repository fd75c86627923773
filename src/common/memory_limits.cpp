/*
 * Finds the smallest memory bound on this process by taking physical memory, the soft
 * address-space and data rlimits, and every applicable cgroup memory limit. read_memory_limit
 * reads /proc/self/cgroup and /proc/self/mountinfo and hands their text to cgroup_limit_files.
 * That function pairs the process's cgroup paths with cgroup mounts and yields candidate limit
 * files from the process's cgroup up to the mount point. Each file's text then goes through
 * parse_cgroup_limit. Unreadable files, "max" and malformed contents are simply skipped, so the
 * result is the physical-memory or fallback value when no cgroup limit applies.
 */
#include "common/memory_limits.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace quorvindel::num {

namespace {

// 2^40 bytes, used only when sysconf cannot report physical memory.
constexpr std::uint64_t kUnknownLimit = std::uint64_t{1} << 40;

std::string_view trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t b = s.find_first_not_of(blanks);
    // A string of blanks only, or an empty one, trims to empty.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Keeps empty fields: "a,,b" gives "a", "", "b", and empty input gives one empty view. A trailing
// newline therefore yields an empty last line.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(sep, start);
        out.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

bool has_token(std::string_view list, std::string_view token) {
    for (std::string_view t : split(list, ','))
        if (t == token) return true;
    return false;
}

// mountinfo writes blanks, tabs, newlines and backslashes in paths as octal
// escapes ("\040").
std::string unescape_octal(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Requires all four characters to be present. A first digit of 0 to 3 keeps the value
        // within one byte; "\040" becomes 4*8 = 32.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out.push_back(static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The part of cgroup path `path` below the mount's `root`, without a trailing
// slash; empty when `path` is the root itself or lies outside it (including
// paths that climb with "..", as seen from inside a cgroup namespace).
std::string relative_to_root(std::string_view path, std::string_view root) {
    // Any ".." segment means the path escapes the mount's root, so it maps to the mount point.
    for (std::string_view part : split(path, '/'))
        if (part == "..") return {};
    while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
    std::string_view rel;
    if (root == "/") {
        rel = path;
    } else if (path.substr(0, root.size()) == root && (path.size() == root.size() || path[root.size()] == '/')) {
        rel = path.substr(root.size());
    } else {
        return {};
    }
    while (!rel.empty() && rel.back() == '/') rel.remove_suffix(1);
    return std::string(rel);
}

// Whole text of a small kernel file; empty when it cannot be read.
std::string read_text(const char* path) {
    std::string out;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out.size() < (std::size_t{1} << 24)) out.append(buf, n);
    std::fclose(f);
    return out;
}

}  // namespace

std::optional<std::uint64_t> parse_cgroup_limit(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    // Leading and trailing blanks, such as the file's final newline, are already gone. The end
    // check rejects trailing text like "12k".
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "max", a negative number or one past 2^64 - 1: no limit that we can use.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::vector<std::string> cgroup_limit_files(std::string_view proc_self_cgroup, std::string_view mountinfo) {
    // "hierarchy-id:controllers:path"; the v2 hierarchy is "0::path".
    std::optional<std::string_view> v2_path, v1_memory_path;
    for (std::string_view line : split(proc_self_cgroup, '\n')) {
        const std::size_t c1 = line.find(':');
        if (c1 == std::string_view::npos) continue;
        const std::size_t c2 = line.find(':', c1 + 1);
        if (c2 == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, c1), controllers = line.substr(c1 + 1, c2 - c1 - 1);
        const std::string_view path = line.substr(c2 + 1);
        // If several lines match, the last one wins.
        if (id == "0" && controllers.empty())
            v2_path = path;
        else if (has_token(controllers, "memory"))
            v1_memory_path = path;
    }

    std::vector<std::string> files;
    // "id parent major:minor root mount-point options [optional fields] - fstype source super-options"
    for (std::string_view line : split(mountinfo, '\n')) {
        const std::vector<std::string_view> f = split(line, ' ');
        // Fields 3 and 4, the root and the mount point, must exist.
        if (f.size() < 5) continue;
        // The optional fields have no fixed count, so the "-" separator is searched for after the
        // options field.
        std::size_t dash = 5;
        while (dash < f.size() && f[dash] != "-") ++dash;
        if (dash + 1 >= f.size()) continue;
        const std::string_view fstype = f[dash + 1];
        // Super options come after the fstype and the source; when absent, a v1 mount cannot show
        // the memory controller.
        const std::string_view super_options = dash + 3 < f.size() ? f[dash + 3] : std::string_view{};
        std::optional<std::string_view> path;
        const char* name = nullptr;
        if (fstype == "cgroup2") {
            path = v2_path;
            name = "/memory.max";
        } else if (fstype == "cgroup" && has_token(super_options, "memory")) {
            path = v1_memory_path;
            name = "/memory.limit_in_bytes";
        }
        // Skips mounts that are not memory-bearing hierarchies and hierarchies the process has no
        // cgroup line for.
        if (!path) continue;
        std::string mount_point = unescape_octal(f[4]);
        while (mount_point.size() > 1 && mount_point.back() == '/') mount_point.pop_back();
        std::string dir = mount_point + relative_to_root(*path, unescape_octal(f[3]));
        // Walks up one directory per step. For mount "/sys/fs/cgroup" and relative "/a/b" this
        // yields the files in /sys/fs/cgroup/a/b, /sys/fs/cgroup/a and /sys/fs/cgroup.
        for (;;) {
            files.push_back(dir + name);
            if (dir.size() <= mount_point.size()) break;
            dir.resize(dir.rfind('/'));
        }
    }
    return files;
}

std::uint64_t read_memory_limit() {
    std::uint64_t limit = kUnknownLimit;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    // Physical memory is the page count times the page size.
    if (pages > 0 && page > 0) limit = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
    // Only the soft limit counts, and an unlimited one is ignored.
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit r{};
        if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
            limit = std::min<std::uint64_t>(limit, r.rlim_cur);
    }
    for (const std::string& file :
         cgroup_limit_files(read_text("/proc/self/cgroup"), read_text("/proc/self/mountinfo")))
        if (const auto v = parse_cgroup_limit(read_text(file.c_str()))) limit = std::min(limit, *v);
    return limit;
}

}  // namespace quorvindel::num
