/*
 * Writes whole files through stdio, turning failures into IoFailure built from errno, and guards
 * the single-line fields of text formats.
 */
#include "core/io/text_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "common/error.hpp"

namespace quorvindel::io {

namespace {
[[noreturn]] void throw_os_error(int err) {
    throw IoFailure(std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")");
}
}  // namespace

void write_file(const std::string& path, std::string_view data) {
    // fopen would end the name at a NUL and write to another file.
    if (path.find('\0') != std::string::npos) throw std::invalid_argument("embedded null byte");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw_os_error(errno);
    // Empty data skips fwrite and leaves an empty file.
    const std::size_t written = data.empty() ? 0 : std::fwrite(data.data(), 1, data.size(), f);
    const int write_err = written == data.size() ? 0 : (errno ? errno : EIO);
    // The file is closed even after a short write; when both steps fail, the write error is the
    // one thrown, and EIO is used whenever errno is 0.
    const int close_err = std::fclose(f) == 0 ? 0 : (errno ? errno : EIO);
    if (write_err) throw_os_error(write_err);
    if (close_err) throw_os_error(close_err);
}

void check_single_line(std::string_view text, const char* what) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument(std::string(what) + " must not contain a line break");
}

}  // namespace quorvindel::io
