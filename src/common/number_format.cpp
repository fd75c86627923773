/*
 * Turns doubles and floats into text in a few number forms: shortest round-trip digits without an
 * exponent, a repr-like form, JSON forms per float width, and a fixed precision form, plus padding
 * by UTF-8 character count. Every shortest form starts from std::to_chars. Its scientific output
 * is split into mantissa text and an integer exponent, and that split drives both the choice
 * between exponent and positional notation and the placement of digits when writing without an
 * exponent. The forms differ in how they treat non-finite values: spelled out as NaN/inf, or null
 * in JSON.
 */
#include "common/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace quorvindel::fmt {

namespace {

// Longest fixed text of a double: 5e-324 needs 2 + 323 + 17 digits.
constexpr std::size_t kBuf = 400;

// Returns true after writing, so callers stop at once.
bool append_non_finite(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

struct Scientific {
    char digits[32];  // mantissa text as to_chars wrote it, e.g. "-1.5"
    std::size_t len;
    int exponent;
};

template <class F>
Scientific shortest_scientific(F v) {
    char buf[64];
    // With no precision given, to_chars yields the shortest digits that round-trip.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    Scientific s{};
    // Everything before 'e' is the mantissa. to_chars writes "1.5e-03" for 0.0015, giving digits
    // "1.5", len 3 and exponent -3.
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', r.ptr - buf));
    s.len = static_cast<std::size_t>(e - buf);
    std::memcpy(s.digits, buf, s.len);
    const char* p = e + 1;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    int x = 0;
    std::from_chars(p, r.ptr, x);
    s.exponent = negative ? -x : x;
    return s;
}

void append_exponent_form(std::string& out, const Scientific& s, bool plus_sign) {
    out.append(s.digits, s.len);
    out += 'e';
    // With plus_sign 1e16 becomes "1e+16", without it "1e16".
    if (s.exponent >= 0 && plus_sign) out += '+';
    out += std::to_string(s.exponent);
}

// The shortest digits placed without an exponent: "1e23" -> "100000000000000000000000",
// "1.5e-3" -> "0.0015", "1.25e1" -> "12.5".
void append_placed(std::string& out, const Scientific& s) {
    const char* p = s.digits;
    const char* end = s.digits + s.len;
    if (*p == '-') out += *p++;
    char digits[32];
    std::size_t n = 0;
    for (; p != end; ++p)
        if (*p != '.') digits[n++] = *p;
    const long e = s.exponent;
    // For "1.5e-3": "0.", then two zeros, then "15", giving "0.0015".
    if (e < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out.append(digits, n);
    } else if (static_cast<std::size_t>(e) + 1 >= n) {
        out.append(digits, n);
        out.append(static_cast<std::size_t>(e) + 1 - n, '0');
    } else {
        out.append(digits, static_cast<std::size_t>(e) + 1);
        out += '.';
        out.append(digits + e + 1, n - static_cast<std::size_t>(e) - 1);
    }
}

// Shortest round-trip digits, never an exponent. std::to_chars in fixed style
// prints exactly what it should while every integer of the magnitude is
// representable (|v| < 2^53 for double, 2^24 for float): the shortest digits
// then either carry a fraction or spell the value exactly. Beyond that bound it
// prints the exact binary value (1e23 as 99999999999999991611392), so the
// shortest digits are taken from the scientific form and padded with zeros.
template <class F>
void append_shortest_fixed(std::string& out, F v) {
    // 2^24 and 2^53, the first magnitudes at which not every integer is representable.
    constexpr F exact_integers = std::is_same_v<F, float> ? F(16777216.0) : F(9007199254740992.0);
    if (std::fabs(v) < exact_integers) {
        char buf[kBuf];
        auto r = std::to_chars(buf, buf + kBuf, v, std::chars_format::fixed);
        out.append(buf, r.ptr);
        return;
    }
    append_placed(out, shortest_scientific(v));
}

// Shortest digits without an exponent and with at least one fractional digit.
template <class F>
void append_with_fraction(std::string& out, F v) {
    const std::size_t start = out.size();
    append_shortest_fixed(out, v);
    // The search starts at start so text already in out is ignored; "12" becomes "12.0".
    if (out.find('.', start) == std::string::npos) out += ".0";
}

template <class F>
void append_json_float(std::string& out, F v, int lo, int hi) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // Zero is handled before the exponent test, and its sign is kept.
    if (v == 0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    Scientific s = shortest_scientific(v);
    // For double, 1e-5 is written as "0.00001" but 1e-6 as "1e-6", and 1e15 as
    // "1000000000000000.0" but 1e16 as "1e+16".
    if (s.exponent < lo || s.exponent > hi) {
        append_exponent_form(out, s, true);
        return;
    }
    append_with_fraction(out, v);
}

}  // namespace

void append_plain(std::string& out, double v) {
    if (append_non_finite(out, v)) return;
    append_shortest_fixed(out, v);
}

std::string plain(double v) {
    std::string s;
    append_plain(s, v);
    return s;
}

void append_repr(std::string& out, double v) {
    if (append_non_finite(out, v)) return;
    double a = std::fabs(v);
    // Zero is excluded here so it takes the positional path and becomes "0.0" or "-0.0".
    if (a != 0.0 && (a < 1e-4 || a >= 1e16)) {
        append_exponent_form(out, shortest_scientific(v), false);
        return;
    }
    append_with_fraction(out, v);
}

std::string repr(double v) {
    std::string s;
    append_repr(s, v);
    return s;
}

std::string repr_vec(std::span<const double> v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) s += ", ";
        append_repr(s, v[i]);
    }
    s += ']';
    return s;
}

void append_json_f64(std::string& out, double v) { append_json_float(out, v, -5, 15); }
void append_json_f32(std::string& out, float v) { append_json_float(out, v, -6, 12); }

std::string json_f64(double v) {
    std::string s;
    append_json_f64(s, v);
    return s;
}

std::string json_f32(float v) {
    std::string s;
    append_json_f32(s, v);
    return s;
}

void append_fixed(std::string& out, double v, int precision) {
    if (append_non_finite(out, v)) return;
    // Precision is clamped to 0 through 1100 before sizing the buffer.
    if (precision < 0) precision = 0;
    if (precision > 1100) precision = 1100;
    // kBuf covers the integer digits of any double, and precision adds room for the requested
    // fraction digits.
    std::string buf(kBuf + static_cast<std::size_t>(precision), '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, precision);
    out.append(buf.data(), r.ptr);
}

std::string fixed(double v, int precision) {
    std::string s;
    append_fixed(s, v, precision);
    return s;
}

std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string pad_number(std::string_view s, std::size_t width) {
    std::size_t n = char_count(s);
    std::string out;
    // Right-aligns by prepending blanks; text already at or beyond width is returned unchanged,
    // never cut.
    if (n < width) out.assign(width - n, ' ');
    out += s;
    return out;
}

std::string pad_text(std::string_view s, std::size_t width) {
    std::string out(s);
    std::size_t n = char_count(s);
    // Left-aligns by appending blanks; text longer than width is kept whole.
    if (n < width) out.append(width - n, ' ');
    return out;
}

}  // namespace quorvindel::fmt
