// One streaming JSON writer for every JSON text the system produces.
// Compact: no blanks at all. Pretty: two spaces per level, ": " after keys,
// every member and element on its own line, empty containers as [] and {},
// no trailing newline. Floats use the json_f64 / json_f32 number forms
// (non-finite values are written as null).
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvindel {

class JsonWriter {
public:
    explicit JsonWriter(bool pretty = false) : pretty_(pretty) {}

    JsonWriter& begin_object() { return open('{'); }
    JsonWriter& end_object() { return close('}'); }
    JsonWriter& begin_array() { return open('['); }
    JsonWriter& end_array() { return close(']'); }
    JsonWriter& key(std::string_view k);

    JsonWriter& f64(double v);
    JsonWriter& f32(float v);
    JsonWriter& i64(std::int64_t v) { return integer(v); }
    JsonWriter& u64(std::uint64_t v) { return integer(v); }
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
    // The small steps are defined here so every writer inlines them: the
    // fixed-template texts call them once per number.
    void before_value() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (stack_.empty()) return;
        Level& l = stack_.back();
        if (!l.empty) out_ += ',';
        l.empty = false;
        if (pretty_) newline_indent();
    }
    JsonWriter& open(char c) {
        before_value();
        out_ += c;
        stack_.push_back(Level{});
        return *this;
    }
    JsonWriter& close(char c) {
        const bool empty = stack_.back().empty;
        stack_.pop_back();
        if (pretty_ && !empty) newline_indent();
        out_ += c;
        return *this;
    }
    template <class Int>
    JsonWriter& integer(Int v) {
        before_value();
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        out_.append(buf, static_cast<std::size_t>(end - buf));
        return *this;
    }
    void newline_indent();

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
