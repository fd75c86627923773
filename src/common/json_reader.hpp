// The JSON reader shared by every document the system reads (scene
// descriptions, world snapshots, replay records, animation clips).
//
// A pull reader over UTF-8 text: the caller asks for the value it expects
// (read_f64, read_string, read_record, ...) and the reader checks the text
// against that expectation. Line and column are computed from the byte offset
// only when a message needs them; the nesting depth is tracked on the way.
//
// Messages. Every failure is a json::ReadError (a std::invalid_argument, so
// ValueError in Python) whose text ends with " at line L column C": L is
// 1-based, C counts bytes from the start of the line (0 before the first
// byte of a line). The semantic texts are
//   invalid type: {found}, expected {what}
//   invalid value: integer `{n}`, expected u32|u64
//   invalid length {n}, expected {what}
//   missing field `{name}` / duplicate field `{name}`
//   unknown variant `{tag}`, expected one of `a`, `b`, ...
//   trailing characters / recursion limit exceeded
// where {found} is "null", "boolean `true`", "integer `5`", "floating point
// `4.0`", "string \"s\"", "sequence" or "map", and {what} names the expected
// value: "f64", "u32", "a string", "a boolean", "a sequence", "an array of
// length 3", "a tuple of size 2", "struct SceneBody", "struct SceneBody with 9
// elements" and so on.
//
// Where a failure is reported: a bad scalar right after the scalar; a record
// problem (missing field, short array) after the record's closing bracket; a
// duplicate key right after that key; a syntax fault at the offending byte.
// A problem found in the fields of an internally tagged variant is reported
// after the variant, as seen from the record that holds it.
//
// Depth: arrays and objects may nest 127 deep; the 128th level fails with
// "recursion limit exceeded", skipped values included.
//
// Records. Describe a record once as a table of fields (name, presence, reader
// function) and call read_record:
//
//   struct Point { double x = 0, y = 0; std::string tag; };
//   constexpr json::Field<Point> kPointFields[] = {
//       {"x", json::Presence::Required, [](json::Reader& r, Point& p) { p.x = r.read_f64(); }},
//       {"y", json::Presence::Required, [](json::Reader& r, Point& p) { p.y = r.read_f64(); }},
//       {"tag", json::Presence::Default, [](json::Reader& r, Point& p) { r.read_string(p.tag); }},
//   };
//   Point p;                                  // defaults are the initial values
//   r.read_record(p, kPointFields, "struct Point");
//
// A record is read from an object (keys in any order, unknown keys skipped,
// "duplicate field", "missing field" naming the first missing required field
// in declared order) or from an array of its values in declared order
// ("invalid length {n}, expected struct Point with 3 elements" naming the
// position of the first missing value that has no default; extra values fail
// with "trailing characters"). Presence:
//   Required  must be given in both forms;
//   Default   may be left out in both forms (a left-out array value must be
//             followed only by left-out values), the record keeps its value;
//   Optional  may be left out of the object form only (an Option-like field
//             that the array form must still carry); initialise it absent.
// Null is only what a field's reader accepts (see read_null / read_optional).
//
// Tagged variants:
//   read_internally_tagged: {"type": "sphere", "radius": 1} (the tag key may
//     stand anywhere) or ["sphere", 1]; the variant's fields are then read
//     from a second reader that holds the remaining entries.
//   begin_external_variant / end_external_variant: {"Name": {...fields...}}
//     or, for a variant without fields, the bare string "Name":
//
//       constexpr std::string_view kNames[] = {"Push", "Wake"};
//       auto v = r.begin_external_variant(kNames);   // "unknown variant ..."
//       if (v.bare) json::Reader::fail_unit_variant_given();
//       if (v.index == 0) r.read_record(cmd, kPushFields, "struct variant Cmd::Push");
//       else r.read_record(cmd, kWakeFields, "struct variant Cmd::Wake");
//       r.end_external_variant(v);                   // a second key fails
//
//   read_unit_variant: "name" or {"name": null}, for enumerations without
//     fields.
//
// Whole documents: construct, read the top-level value, then call finish()
// ("trailing characters" when anything but white space follows).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace quorvindel::json {

class ReadError : public std::invalid_argument {
public:
    explicit ReadError(std::string message)
        : std::invalid_argument(""), message_(std::move(message)), full_(message_) {}

    const char* what() const noexcept override { return full_.c_str(); }
    // The message without its position.
    const std::string& message() const noexcept { return message_; }
    bool positioned() const noexcept { return positioned_; }
    std::size_t line() const noexcept { return line_; }
    std::size_t column() const noexcept { return column_; }
    void set_position(std::size_t line, std::size_t column);

private:
    std::string message_;
    std::string full_;
    std::size_t line_ = 0, column_ = 0;
    bool positioned_ = false;
};

enum class Presence : std::uint8_t { Required, Default, Optional };

class Reader;

template <class T>
struct Field {
    std::string_view name;
    Presence presence;
    void (*read)(Reader&, T&);
};

// What a number in the text is, as parsed.
struct Number {
    enum class Kind : std::uint8_t { Unsigned, Signed, Float } kind;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0.0;
};

// "unknown variant `x`, expected one of `a`, `b`" (with the usual wording for
// one or two names).
std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> names);

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // ---- position and failing ------------------------------------------
    struct Position {
        std::size_t line, column;
    };
    // After the last byte read.
    Position position() const;
    // At the next byte (the one a syntax error is about).
    Position peek_position() const;
    // Fails at position() (or, when reading the entries of a tagged variant,
    // leaves the error for the enclosing record to place).
    [[noreturn]] void fail(std::string message) const;
    [[noreturn]] void fail_at_peek(std::string message) const;
    // An error that the enclosing record or array places once it has read up
    // to its end (how record-level problems such as "missing field" are
    // reported).
    [[noreturn]] static void fail_unplaced(std::string message);
    // Reads the value in front of the reader only to describe it, then fails
    // with "invalid type: {found}, expected {expected}".
    [[noreturn]] void fail_invalid_type(std::string_view expected);

    // ---- low level ---------------------------------------------------------
    // Skips white space; returns the next byte, or 0 at the end of the text.
    char peek() {
        skip_ws();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    // Anything but white space left after the value fails with "trailing
    // characters".
    void finish();

    // ---- scalars -----------------------------------------------------------
    double read_f64();          // any number; "expected f64"
    std::uint32_t read_u32();   // integers 0..4294967295; "expected u32"
    std::uint64_t read_u64();   // integers 0..2^64-1; "expected u64"
    bool read_bool();           // "expected a boolean"
    std::string read_string();  // "expected a string"
    void read_string(std::string& out);
    // Consumes a null and returns true, or returns false and leaves the value.
    bool read_null();
    // null (absent) or a value read by `read`.
    template <class F>
    auto read_optional(F&& read) -> std::optional<decltype(read(*this))> {
        if (read_null()) return std::nullopt;
        return read(*this);
    }
    // Any number, as parsed ("invalid number", "number out of range").
    Number read_number(std::string_view expected);
    // null, for a variant without fields given as {"name": null}.
    void read_unit();

    // ---- arrays ------------------------------------------------------------
    // Exactly n numbers: "an array of length n".
    void read_f64_array(double* out, std::size_t n);
    template <std::size_t N>
    std::array<double, N> read_f64_array() {
        std::array<double, N> a{};
        read_f64_array(a.data(), N);
        return a;
    }
    // Two numbers: "a tuple of size 2".
    std::pair<double, double> read_f64_pair();
    // Any number of elements, each read by each(reader): "a sequence".
    template <class F>
    void read_seq(F&& each);
    // A list of strings.
    template <class Vec>
    void read_string_list(Vec& out) {
        read_seq([&](Reader& r) { out.push_back(r.read_string()); });
    }

    // ---- records -------------------------------------------------------------
    // `expecting` names the record, e.g. "struct SceneBody" or
    // "struct variant SceneShape::Sphere". At most 64 fields.
    template <class T>
    void read_record(T& out, std::span<const Field<T>> fields, std::string_view expecting);
    template <class T, std::size_t N>
    void read_record(T& out, const Field<T> (&fields)[N], std::string_view expecting) {
        read_record(out, std::span<const Field<T>>(fields, N), expecting);
    }

    // ---- tagged variants --------------------------------------------------
    // Internally tagged: an object with `tag_key` (anywhere among its keys)
    // naming the variant, or an array whose first element names it. Calls
    // read_variant(index, fields), where `fields` is a reader over the other
    // entries (an object, or an array of the remaining elements): read them
    // with fields.read_record(...), or call fields.read_empty_variant() for a
    // variant without fields. Problems in those entries are reported after the
    // whole variant. `expecting` is e.g. "internally tagged enum SceneShape".
    template <class F>
    void read_internally_tagged(std::string_view expecting, std::string_view tag_key,
                                std::span<const std::string_view> tags, F&& read_variant);
    // For a variant without fields: object entries are ignored, a kept array
    // must be empty.
    void read_empty_variant();

    // Externally tagged: {"Name": value} or the bare string "Name". Returns the
    // variant index; for the object form the reader then stands on the value
    // (read it, then call end_external_variant). A bare string where the
    // variant carries fields: call fail_unit_variant_given().
    struct ExternalVariant {
        std::size_t index;
        bool bare;  // given as a string, without a value
    };
    ExternalVariant begin_external_variant(std::span<const std::string_view> names);
    void end_external_variant(const ExternalVariant& v);
    [[noreturn]] static void fail_unit_variant_given();
    // An enumeration of variants without fields: "name" or {"name": null}.
    std::size_t read_unit_variant(std::span<const std::string_view> names);

    // ---- skipping ------------------------------------------------------------
    void skip_value();

    // ---- whole documents -----------------------------------------------------
    // Runs read(reader) over the text, then finish(); any error still
    // unplaced is placed where reading stopped.
    template <class F>
    static void read_document(std::string_view text, F&& read) {
        Reader r(text);
        try {
            read(r);
            r.finish();
        } catch (ReadError& e) {
            if (!e.positioned()) {
                Position p = r.position();
                e.set_position(p.line, p.column);
            }
            throw;
        }
    }

    // ---- pieces for the templates above --------------------------------------
    // enter: depth check, then consumes '[' or '{'; leave + close undo it.
    // next_key: the next key of an object (false at '}', left unread);
    // `first` starts true. colon: the ':' before a value. next_element: the
    // next element of an array (false at ']', left unread).
    void enter();
    void leave() { ++remaining_depth_; }
    void close() { ++pos_; }
    bool next_key(bool& first, std::string_view& key, std::string& scratch);
    void colon();
    bool next_element(bool& first);
    // Places an unplaced error once the enclosing array or object has been
    // read up to its end, as a record does.
    void place_after_array(ReadError& e);
    void place_after_object(ReadError& e);
    // Array form of a record: more values than fields.
    [[noreturn]] void fail_extra_elements(std::size_t taken);

private:
    Reader(std::string_view text, bool buffered) : text_(text), buffered_(buffered) {}

    void skip_ws() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
            ++pos_;
        }
    }
    void expect_ident(std::string_view rest);
    std::string_view parse_string(std::string& scratch);  // after the opening quote
    void parse_escape(std::string& scratch);
    std::uint16_t hex4();
    Number parse_number(bool check_range);
    void skip_value_impl(bool check_numbers);
    void describe_found(std::string& out);
    [[noreturn]] void fail_invalid_value(const Number& n, std::string_view expected);
    std::size_t read_variant_name(std::span<const std::string_view> names);
    void read_f64s(double* out, std::size_t n, const std::string& expecting);
    // First pass of an internally tagged variant: finds the tag and collects
    // the other entries as JSON text for the second pass.
    std::size_t scan_tagged(std::string_view expecting, std::string_view tag_key,
                            std::span<const std::string_view> tags, std::string& kept);
    Position position_at(std::size_t offset) const;

    std::string_view text_;
    std::size_t pos_ = 0;
    int remaining_depth_ = 128;
    // A reader over the kept entries of a tagged variant: errors stay unplaced
    // and arrays with too many values report "invalid length".
    bool buffered_ = false;
    std::string scratch_;
};

// ---------------------------------------------------------------------------

template <class F>
void Reader::read_seq(F&& each) {
    if (peek() != '[') fail_invalid_type("a sequence");
    enter();
    try {
        bool first = true;
        while (next_element(first)) each(*this);
    } catch (ReadError& e) {
        place_after_array(e);
        throw;
    }
    leave();
    close();
}

template <class T>
void Reader::read_record(T& out, std::span<const Field<T>> fields, std::string_view expecting) {
    char c = peek();
    if (c == '{') {
        enter();
        try {
            std::uint64_t seen = 0;
            std::string_view key;
            bool first = true;
            while (next_key(first, key, scratch_)) {
                std::size_t k = 0;
                while (k < fields.size() && fields[k].name != key) ++k;
                if (k == fields.size()) {
                    colon();
                    skip_value();
                    continue;
                }
                if (seen & (std::uint64_t{1} << k))
                    fail_unplaced("duplicate field `" + std::string(fields[k].name) + "`");
                seen |= std::uint64_t{1} << k;
                colon();
                fields[k].read(*this, out);
            }
            for (std::size_t k = 0; k < fields.size(); ++k)
                if (fields[k].presence == Presence::Required && !(seen & (std::uint64_t{1} << k)))
                    fail_unplaced("missing field `" + std::string(fields[k].name) + "`");
        } catch (ReadError& e) {
            place_after_object(e);
            throw;
        }
        leave();
        close();
        return;
    }
    if (c == '[') {
        enter();
        try {
            bool first = true;
            std::size_t k = 0;
            for (; k < fields.size(); ++k) {
                if (!next_element(first)) break;
                fields[k].read(*this, out);
            }
            if (k < fields.size()) {
                for (std::size_t j = k; j < fields.size(); ++j) {
                    if (fields[j].presence != Presence::Default) {
                        std::string msg = "invalid length " + std::to_string(j) + ", expected ";
                        msg += expecting;
                        msg +=
                            " with " + std::to_string(fields.size()) + (fields.size() == 1 ? " element" : " elements");
                        fail_unplaced(std::move(msg));
                    }
                }
            } else if (next_element(first)) {
                fail_extra_elements(k);
            }
        } catch (ReadError& e) {
            place_after_array(e);
            throw;
        }
        leave();
        close();
        return;
    }
    fail_invalid_type(expecting);
}

template <class F>
void Reader::read_internally_tagged(std::string_view expecting, std::string_view tag_key,
                                    std::span<const std::string_view> tags, F&& read_variant) {
    std::string kept;
    std::size_t index = scan_tagged(expecting, tag_key, tags, kept);
    Reader fields(kept, true);
    read_variant(index, fields);
}

}  // namespace quorvindel::json
