// Debug string literals: the text between double quotes with backslash, double
// quote, tab, carriage return, line feed and NUL written as \\ \" \t \r \n \0,
// and control characters, other non-printable characters and combining marks
// written as \u{hex} (lower-case, no leading zeros); every other character is
// kept as it is. Summaries quote names and labels this way, and the JSON
// reader's messages quote the strings they found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvindel::fmt {

std::string debug_string(std::string_view utf8);
void append_debug_string(std::string& out, std::string_view utf8);

namespace detail {
struct CodeRange {
    std::uint32_t first, last;
};
// Sorted ranges of code points >= U+0080 written as \u{...}.
extern const CodeRange kEscapedRanges[];
extern const std::size_t kEscapedRangeCount;
}  // namespace detail

}  // namespace quorvindel::fmt
