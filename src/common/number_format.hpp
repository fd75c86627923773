// Numbers as text. Every form starts from the shortest round-trip digits or
// from an exactly rounded fixed precision, so texts are identical everywhere.
//
//   plain     shortest digits, never an exponent, integral values without a
//             fraction: "1", "-0", "0.0000001", "NaN", "inf", "-inf"; a value
//             with more integer digits than shortest digits is padded with
//             zeros (1e23 gives "1" and 23 zeros, not its exact binary value).
//   repr      shortest, at least one fractional digit; exponent form without
//             '+' ("1e-5", "1e16") for non-zero |v| < 1e-4 or |v| >= 1e16.
//   json_f64  shortest; plain with a fraction digit when the leading digit's
//             decimal exponent lies in [-5, 15], else "1e+16" / "1.5e-7";
//             non-finite values become null.
//   json_f32  the same for 32-bit values with the range [-6, 12].
//   fixed     exactly rounded to N decimals (half to even on the binary value),
//             "-0.000" keeps its sign, "NaN" / "inf" / "-inf".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorvindel::fmt {

std::string plain(double v);
void append_plain(std::string& out, double v);

std::string repr(double v);
void append_repr(std::string& out, double v);
// "[x, y, z]" with each element in the repr form.
std::string repr_vec(std::span<const double> v);

std::string json_f64(double v);
void append_json_f64(std::string& out, double v);
std::string json_f32(float v);
void append_json_f32(std::string& out, float v);

std::string fixed(double v, int precision);
void append_fixed(std::string& out, double v, int precision);

// Python/Rust-style field widths, counted in characters (code points):
// numbers are right-aligned, text is left-aligned.
std::string pad_number(std::string_view s, std::size_t width);
std::string pad_text(std::string_view s, std::size_t width);
// "{:W.P}" of a double.
inline std::string fixed_width(double v, std::size_t width, int precision) {
    return pad_number(fixed(v, precision), width);
}

inline const char* boolean(bool b) { return b ? "true" : "false"; }

// Number of code points in UTF-8 text.
std::size_t char_count(std::string_view s);

}  // namespace quorvindel::fmt
