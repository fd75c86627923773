/*
 * Writes JSON text into a growing string: string literals with the standard escapes, and the
 * JsonWriter value and container methods. Each value method calls before_value first, which either
 * consumes a pending key or writes the separating comma and, when pretty, a newline and indent for
 * the current level. Only then does it append its own text. Keys set after_key_ so that the value
 * written next follows the key directly. Arrays of doubles open a level, write each element
 * through the scalar method and close it again.
 */
#include "common/json_writer.hpp"

#include <cstring>

#include "common/number_format.hpp"

namespace quorvindel {

namespace {

bool must_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Whether any of the eight bytes in w must be escaped, by the word-wide
// "has a byte less than n" and "has a zero byte" tests (exact as a whole).
bool word_must_escape(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
    // XOR with the quote or backslash byte repeated in every lane turns each matching byte into
    // zero, so the zero-byte test finds it.
    const std::uint64_t quote = w ^ (ones * '"'), backslash = w ^ (ones * '\\');
    // Bytes at 0x80 and above have their high bit cleared by the ~ terms, so they never count as
    // needing an escape; only the high bit of each lane is kept.
    return (((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & high;
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    // Runs of characters that need no escape are copied whole; the scan
    // steps over eight plain bytes at a time.
    const std::size_t n = s.size();
    // run marks the start of the plain stretch not yet copied to out; i is the scan position.
    std::size_t run = 0, i = 0;
    while (i < n) {
        // With fewer than eight bytes left, the tail is checked one byte at a time.
        if (n - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            if (!word_must_escape(w)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = static_cast<unsigned char>(s[i++]);
        if (!must_escape(c)) continue;
        // i already points past c, so this copies exactly the plain bytes before it. For "a\"b" it
        // copies "a", and run moves to the 'b'.
        out.append(s.data() + run, i - 1 - run);
        run = i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    // Flushes the final plain stretch, which is the whole input when nothing needed escaping.
    out.append(s.data() + run, n - run);
    out += '"';
}

void JsonWriter::newline_indent() {
    out_ += '\n';
    // close pops its level before calling this, so a closing bracket lines up with its parent's
    // members.
    out_.append(2 * stack_.size(), ' ');
}

JsonWriter& JsonWriter::key(std::string_view k) {
    before_value();
    append_json_string(out_, k);
    // The length picks ": " in pretty mode and ":" alone in compact mode.
    out_.append(": ", pretty_ ? 2 : 1);
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::f64(double v) {
    before_value();
    fmt::append_json_f64(out_, v);
    return *this;
}

JsonWriter& JsonWriter::f32(float v) {
    before_value();
    fmt::append_json_f32(out_, v);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool v) {
    before_value();
    out_ += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view s) {
    before_value();
    append_json_string(out_, s);
    return *this;
}

// The text is neither checked nor escaped.
JsonWriter& JsonWriter::raw(std::string_view text) {
    before_value();
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::plain(double v) {
    before_value();
    fmt::append_plain(out_, v);
    return *this;
}

// Built from begin_array and end_array, so it is valid after a key, inside an array or at top
// level.
JsonWriter& JsonWriter::f64_array(const double* v, std::size_t n) {
    begin_array();
    for (std::size_t i = 0; i < n; ++i) f64(v[i]);
    return end_array();
}

JsonWriter& JsonWriter::plain_array(const double* v, std::size_t n) {
    begin_array();
    for (std::size_t i = 0; i < n; ++i) plain(v[i]);
    return end_array();
}

}  // namespace quorvindel
