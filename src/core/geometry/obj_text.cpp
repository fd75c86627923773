/*
 * Converts triangle meshes to and from Wavefront OBJ text in memory. mesh_to_obj writes a line for
 * each vertex and each normal, then a face line per triangle with indices shifted up by one.
 * obj_to_mesh cuts the text into lines and trims Unicode white space with space_at, space_before
 * and trim. It splits each line into pieces with for_each_piece, reads coordinates with parse_f64
 * and face references with parse_face_number, and shifts indices back down. Numbers are checked
 * for shape by hand before std::from_chars converts them, so the C locale plays no part.
 */
#include "core/geometry/obj_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "common/number_format.hpp"

namespace quorvindel::geometry {

namespace {

void append_u64(std::string& out, std::uint64_t v) {
    char buf[24];
    // The buffer is larger than the 20 digits of the largest 64-bit value, so to_chars cannot fail
    // here and r.ptr marks the end of the digits.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

std::string mesh_to_obj(const TriangleMesh& mesh) {
    std::string out;
    // The reserve is only a capacity estimate in bytes per entry; longer numbers simply grow the
    // string.
    out.reserve(mesh.vertices.size() * 24 + mesh.normals.size() * 28 + mesh.indices.size() * 8);
    auto vec_line = [&out](const char* tag, const Vec3& v) {
        out += tag;
        for (double x : v) {
            out += ' ';
            fmt::append_plain(out, x);
        }
        out += '\n';
    };
    for (const Vec3& v : mesh.vertices) vec_line("v", v);
    for (const Vec3& n : mesh.normals) vec_line("vn", n);
    const std::size_t tris = mesh.triangle_count();
    for (std::size_t t = 0; t < tris; ++t) {
        out += 'f';
        for (int k = 0; k < 3; ++k) {
            out += ' ';
            // The +1 pairs with the n - 1 in obj_to_mesh, so an index round-trips: 41 is written
            // as 42 and read back as 41.
            append_u64(out, mesh.indices[3 * t + k] + 1);  // OBJ counts from 1; wraps in 64 bits
        }
        out += '\n';
    }
    return out;
}

namespace {

// Byte length of the Unicode white-space character starting at s[i], or 0.
std::size_t space_at(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    // A 0xC2 lead byte is white space only with one of two continuation bytes, and only if that
    // byte lies inside the view.
    if (c == 0xC2 && i + 1 < s.size()) return (b(i + 1) == 0x85 || b(i + 1) == 0xA0) ? 2 : 0;
    // Every remaining white-space form takes three bytes, so two more bytes must lie inside the
    // view.
    if (i + 2 >= s.size()) return 0;
    const unsigned char c1 = b(i + 1), c2 = b(i + 2);
    if (c == 0xE1) return (c1 == 0x9A && c2 == 0x80) ? 3 : 0;  // U+1680
    if (c == 0xE2) {
        if (c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
            return 3;                               // U+2000..200A, 2028, 2029, 202F
        return (c1 == 0x81 && c2 == 0x9F) ? 3 : 0;  // U+205F
    }
    if (c == 0xE3) return (c1 == 0x80 && c2 == 0x80) ? 3 : 0;  // U+3000
    return 0;
}

// Byte length of a white-space character ending just before s[end], or 0.
std::size_t space_before(std::string_view s, std::size_t end) {
    for (std::size_t len = 1; len <= 3 && len <= end; ++len)
        if (space_at(s, end - len) == len) return len;
    return 0;
}

std::string_view trim(std::string_view s) {
    std::size_t lo = 0, hi = s.size();
    while (lo < hi) {
        // Passing only s[0, hi) keeps the three-byte lookahead from reading past the current end.
        const std::size_t n = space_at(s.substr(0, hi), lo);
        if (n == 0) break;
        lo += n;
    }
    while (hi > lo) {
        // The view starts at lo, so a character found at the end never reaches back before the
        // already trimmed front.
        const std::size_t n = space_before(s.substr(lo, hi - lo), hi - lo);
        if (n == 0) break;
        hi -= n;
    }
    return s.substr(lo, hi - lo);
}

// Calls f(piece) for each run of non-white-space characters.
template <class F>
void for_each_piece(std::string_view s, F&& f) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n;
        while (i < s.size() && (n = space_at(s, i)) != 0) i += n;
        const std::size_t start = i;
        while (i < s.size() && space_at(s, i) == 0) ++i;
        if (i > start) f(s.substr(start, i - start));
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only s is lowered, so word must already be all lowercase ASCII.
bool equals_ignore_case(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Decimal exponent of the leading significant digit of a checked decimal
// literal (no sign), used to tell overflow from underflow.
long long leading_exponent(std::string_view s) {
    std::size_t i = 0;
    long long int_digits = 0, zeros_after_point = 0;
    bool seen_nonzero = false;
    while (i < s.size() && is_digit(s[i])) {
        // Leading zeros of the integer part are not counted: "007" gives one integer digit.
        if (s[i] != '0' || seen_nonzero) {
            seen_nonzero = true;
            ++int_digits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) {
            if (!seen_nonzero && s[i] == '0') ++zeros_after_point;
            if (s[i] != '0') seen_nonzero = true;
            ++i;
        }
    }
    long long exp = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
        // Once the exponent reaches 1e9 further digits are dropped. Growth stops there without
        // overflow, and the sign test only needs the magnitude.
        for (; i < s.size(); ++i) exp = exp < 1000000000 ? exp * 10 + (s[i] - '0') : exp;
        if (neg) exp = -exp;
    }
    // Example: "0.00123e5" has no integer digits and 2 zeros after the point, so the result is 5 -
    // 2 - 1 = 2, matching 1.23e2. "123.4e-2" gives -2 + 3 - 1 = 0.
    return int_digits > 0 ? exp + int_digits - 1 : exp - zeros_after_point - 1;
}

// A floating-point literal: optional sign, digits with an optional decimal
// point (at least one digit), optional exponent with optional sign; or inf,
// infinity, nan in any letter case. Parsed independently of the C locale.
bool parse_f64(std::string_view s, double& out) {
    bool neg = false;
    std::size_t i = 0;
    // The sign is taken first, so "-inf", "+NaN" and "-1.5" all reach the same body checks.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    const std::string_view body = s.substr(i);
    if (equals_ignore_case(body, "inf") || equals_ignore_case(body, "infinity")) {
        out = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    if (equals_ignore_case(body, "nan")) {
        out = neg ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // Digits are counted on both sides of the point, so ".5" and "5." pass but a lone "." is
    // rejected.
    std::size_t j = 0, digits = 0;
    while (j < body.size() && is_digit(body[j])) ++j, ++digits;
    if (j < body.size() && body[j] == '.') {
        ++j;
        while (j < body.size() && is_digit(body[j])) ++j, ++digits;
    }
    if (digits == 0) return false;
    if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
        ++j;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
        const std::size_t exp_start = j;
        while (j < body.size() && is_digit(body[j])) ++j;
        // An exponent marker needs at least one digit: "1e" and "1e+" are rejected.
        if (j == exp_start) return false;
    }
    // Any trailing character rejects the piece, e.g. "1.5x".
    if (j != body.size()) return false;
    double v = 0.0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    // On result_out_of_range from_chars leaves v unchanged, so the value is chosen here: "1e400"
    // has leading exponent 400 and becomes infinity, while "1e-400" becomes 0.0.
    if (r.ec == std::errc::result_out_of_range)
        v = leading_exponent(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc() || r.ptr != body.data() + body.size())
        return false;
    out = neg ? -v : v;
    return true;
}

// A face reference: the part before the first '/', an optional '+' and
// decimal digits whose value fits in 64 bits.
bool parse_face_number(std::string_view piece, std::uint64_t& out) {
    // With no '/', npos makes the substring the whole piece. With one, "3/1/2" keeps only "3".
    const std::size_t slash = piece.find('/');
    std::string_view s = piece.substr(0, slash);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    // "+", "" and a piece starting with '/' such as "/2" give nothing to read.
    if (s.empty()) return false;
    for (char c : s)
        if (!is_digit(c)) return false;
    // Values above the 64-bit range fail here with result_out_of_range.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

TriangleMesh obj_to_mesh(std::string_view text) {
    TriangleMesh mesh;
    std::vector<double> numbers;
    std::vector<std::uint64_t> refs;
    std::size_t pos = 0;
    // Using <= also visits the text after the last newline. For text ending in '\n' this extra
    // line is empty and is skipped.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        // Fewer than two characters cannot hold a tag and its space.
        if (line.size() < 2) continue;
        // The tag must be followed by an ASCII space, so "vn", "vt" and tab-separated lines fall
        // through and are ignored. Leading white space was already trimmed.
        if (line[0] == 'v' && line[1] == ' ') {
            numbers.clear();
            for_each_piece(line.substr(2), [&](std::string_view p) {
                double v;
                // Unreadable pieces are passed over and only the first three readable numbers are
                // kept: "v 1 x 2 3 4" gives (1, 2, 3).
                if (numbers.size() < 3 && parse_f64(p, v)) numbers.push_back(v);
            });
            // A vertex line with fewer than three readable numbers adds no vertex, so later face
            // numbers refer to the following vertices.
            if (numbers.size() >= 3) mesh.vertices.push_back({numbers[0], numbers[1], numbers[2]});
        } else if (line[0] == 'f' && line[1] == ' ') {
            refs.clear();
            for_each_piece(line.substr(2), [&](std::string_view p) {
                std::uint64_t n;
                if (parse_face_number(p, n)) refs.push_back(n - 1);  // wraps for 0
            });
            // Fan triangulation: references a b c d give (a, b, c) and (a, c, d). Fewer than three
            // references add nothing.
            for (std::size_t k = 2; k < refs.size(); ++k)
                mesh.indices.insert(mesh.indices.end(), {refs[0], refs[k - 1], refs[k]});
        }
    }
    mesh.compute_normals();
    return mesh;
}

}  // namespace quorvindel::geometry
