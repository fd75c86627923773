// One streaming JSON writer for every JSON text the system produces.
// Compact: no blanks at all. Pretty: two spaces per level, ": " after keys,
// every member and element on its own line, empty containers as [] and {},
// no trailing newline. Floats use the json_f64 / json_f32 number forms
// (non-finite values are written as null).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvindel {

class JsonWriter {
public:
    explicit JsonWriter(bool pretty = false) : pretty_(pretty) {}

    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view k);

    JsonWriter& f64(double v);
    JsonWriter& f32(float v);
    JsonWriter& i64(std::int64_t v);
    JsonWriter& u64(std::uint64_t v);
    JsonWriter& boolean(bool v);
    JsonWriter& null();
    JsonWriter& string(std::string_view s);
    // A value already formatted by the caller (a number in a fixed form).
    JsonWriter& raw(std::string_view text);
    // A number in the plain form of the fixed-template texts (shortest digits,
    // no exponent; NaN, inf and -inf written as such, not as null).
    JsonWriter& plain(double v);

    // key + value shorthands for records.
    JsonWriter& field_f64(std::string_view k, double v) { return key(k).f64(v); }
    JsonWriter& field_u64(std::string_view k, std::uint64_t v) { return key(k).u64(v); }
    JsonWriter& field_i64(std::string_view k, std::int64_t v) { return key(k).i64(v); }
    JsonWriter& field_bool(std::string_view k, bool v) { return key(k).boolean(v); }
    JsonWriter& field_string(std::string_view k, std::string_view v) { return key(k).string(v); }
    // An array of doubles, e.g. a 3-vector, in the json_f64 or plain form.
    JsonWriter& f64_array(const double* v, std::size_t n);
    JsonWriter& plain_array(const double* v, std::size_t n);

    const std::string& str() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void before_value();
    void newline_indent();
    JsonWriter& open(char c);
    JsonWriter& close(char c);

    struct Level {
        bool empty = true;
    };
    std::string out_;
    std::vector<Level> stack_;
    bool pretty_;
    bool after_key_ = false;
};

// Appends s as a JSON string literal (with quotes) using the standard escapes:
// \" \\ \b \f \n \r \t, other control characters as \u00XX; all else unchanged.
void append_json_string(std::string& out, std::string_view s);

}  // namespace quorvindel
