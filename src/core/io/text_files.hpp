// Whole-file writes and the guards of line-based text formats.
#pragma once

#include <string>
#include <string_view>

namespace quorvindel::io {

// Creates or truncates `path` and writes `data`; throws IoFailure with the
// system's message, "{text} (os error {errno})". No path is joined or created.
// A path holding a NUL is refused (std::invalid_argument "embedded null
// byte") before anything is opened.
void write_file(const std::string& path, std::string_view data);

// A name written raw into a line-based format must not break its lines:
// throws std::invalid_argument "{what} must not contain a line break".
void check_single_line(std::string_view text, const char* what);

}  // namespace quorvindel::io
