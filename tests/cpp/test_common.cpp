// Table-driven checks of the shared number formats, the JSON writer, the
// JSON reader and the memory limits of the allocation guard.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "check.hpp"
#include "common/debug_string.hpp"
#include "common/error.hpp"
#include "common/json_reader.hpp"
#include "common/json_writer.hpp"
#include "common/memory_limits.hpp"
#include "common/number_format.hpp"
#include "common/numeric.hpp"

using namespace quorvindel;

using namespace qvtest;

// The three grouped tests are defined after main and declared here so main can run them first;
// every check in them and in main adds to the shared pass and fail counters of check.hpp.
void test_json_reader();
void test_debug_string();
void test_memory_limits();

// Runs the JSON reader, debug string and memory limit tests, then its own tables for the number
// formats, the JSON writer, error messages and numeric helpers. The exit code comes from report():
// 1 if any check failed, else 0.
int main() {
    test_json_reader();
    test_debug_string();
    test_memory_limits();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Plain form of 5e-324: "0." then 323 zeros and a 5, so the 5 lands on the 324th decimal place
    // and no exponent is used.
    const std::string tiny_plain = "0." + std::string(323, '0') + "5";
    // Beyond 2^53 the shortest digits are padded with zeros, not the exact binary value.
    const std::string max_plain = "17976931348623157" + std::string(292, '0');
    // The two rows built from it show that plain pads the shortest digits with zeros:
    // 1152921504606846976 prints as 1152921504606847000, not as its exact integer value.
    const double two60 = 1152921504606846976.0;  // 2^60; neighbours 256 apart

    // One value and its expected text under fmt::plain, fmt::repr and fmt::json_f64.
    struct Row {
        double v;
        const char *plain, *repr, *json;
    };
    // Plain never uses an exponent and leaves integral values bare. repr and json add ".0" to
    // integral values. repr switches to an exponent without a plus sign from 1e16 up and below
    // 1e-4, so 1e-5 gives "1e-5". json switches from 1e16 up (written "1e+16") and below 1e-6, so
    // 1e-5 stays "0.00001". NaN and the infinities are spelled out, except in json, which gives
    // null.
    const Row rows[] = {
        {1.0, "1", "1.0", "1.0"},
        {-0.0, "-0", "-0.0", "-0.0"},
        {0.5, "0.5", "0.5", "0.5"},
        {-9.81, "-9.81", "-9.81", "-9.81"},
        {1e-5, "0.00001", "1e-5", "0.00001"},
        {1e-4, "0.0001", "0.0001", "0.0001"},
        {1e-6, "0.000001", "1e-6", "1e-6"},
        {1.5e-7, "0.00000015", "1.5e-7", "1.5e-7"},
        {1e-7, "0.0000001", "1e-7", "1e-7"},
        {1e15, "1000000000000000", "1000000000000000.0", "1000000000000000.0"},
        {1e16, "10000000000000000", "1e16", "1e+16"},
        {-1.25e17, "-125000000000000000", "-1.25e17", "-1.25e+17"},
        {1e21, "1000000000000000000000", "1e21", "1e+21"},
        {5e-324, tiny_plain.c_str(), "5e-324", "5e-324"},
        {4503599627370495.5, "4503599627370495.5", "4503599627370495.5", "4503599627370495.5"},
        {9007199254740992.0, "9007199254740992", "9007199254740992.0", "9007199254740992.0"},
        {9007199254740994.0, "9007199254740994", "9007199254740994.0", "9007199254740994.0"},
        {9007199254740990.0, "9007199254740990", "9007199254740990.0", "9007199254740990.0"},
        {1e23, "100000000000000000000000", "1e23", "1e+23"},
        {-1e23, "-100000000000000000000000", "-1e23", "-1e+23"},
        {1.2345678901234568e20, "123456789012345680000", "1.2345678901234568e20", "1.2345678901234568e+20"},
        {two60, "1152921504606847000", "1.152921504606847e18", "1.152921504606847e+18"},
        {two60 + 256.0, "1152921504606847200", "1.1529215046068472e18", "1.1529215046068472e+18"},
        {std::numeric_limits<double>::max(), max_plain.c_str(), "1.7976931348623157e308", "1.7976931348623157e+308"},
        {nan, "NaN", "NaN", "null"},
        {inf, "inf", "inf", "null"},
        {-inf, "-inf", "-inf", "null"},
    };
    // Each row yields three separate checks, so one wrong format does not hide the other two.
    for (const Row& r : rows) {
        check_eq(fmt::plain(r.v), r.plain, "plain");
        check_eq(fmt::repr(r.v), r.repr, "repr");
        check_eq(fmt::json_f64(r.v), r.json, "json_f64");
    }

    // 32-bit values: shortest digits of the float, padded beyond 2^24.
    struct Row32 {
        // The float is passed to json_f32 as a float, so its shortest digits are those of float
        // precision, not of the widened double.
        float v;
        const char* json;
    };
    // Example: 123456789.0f is stored as 123456792 (floats there are 8 apart). The shortest digits
    // that read back to it are 12345679, padded to "123456790.0". The exponent form begins between
    // 1e12f and 1e13f.
    const Row32 rows32[] = {
        {1.0f, "1.0"},
        {0.1f, "0.1"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {16777216.0f, "16777216.0"},
        {16777218.0f, "16777218.0"},
        {123456789.0f, "123456790.0"},
        {987654321.0f, "987654340.0"},
        {1e11f, "100000000000.0"},
        {-1e11f, "-100000000000.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    // One check per float row; the label is the same for all, and check_eq adds the got and want
    // text.
    for (const Row32& r : rows32) check_eq(fmt::json_f32(r.v), r.json, "json_f32");

    // Any double: plain reads back to the same value and holds exactly the
    // shortest scientific digits (leading and trailing zeros aside).
    {
        // Fixed seed, so every run tests the same 20000 bit patterns.
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        // Counts failing values; only the first three get their own FAIL line.
        int bad = 0;
        for (int i = 0; i < 20000; ++i) {
            // Advances the 64-bit generator; unsigned wrap-around is well defined.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // Clearing the top bit makes the sign bit zero, so every value is non-negative. The
            // remaining bits cover zero, subnormals, normals and the infinity and NaN patterns.
            std::uint64_t bits = state >> 1;  // positive
            double v;
            // memcpy reinterprets the bits as a double without breaking aliasing rules.
            std::memcpy(&v, &bits, sizeof v);
            // Infinity and NaN patterns are skipped, since plain spells them as words.
            if (!std::isfinite(v)) continue;
            const std::string p = fmt::plain(v);
            double back = 0.0;
            // Reads the plain text back; the round trip must give exactly v.
            std::from_chars(p.data(), p.data() + p.size(), back);
            char sci[64];
            // to_chars in scientific form without a precision yields the shortest digits that read
            // back to v, the reference for plain.
            auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
            std::string want, got;
            // Collects the mantissa digits before the 'e' and drops the decimal point, e.g.
            // "1.5e-07" gives "15".
            for (const char* c = sci; c != r.ptr && *c != 'e'; ++c)
                if (*c != '.') want += *c;
            // The plain text with its point removed, e.g. "0.00000015" gives "000000015".
            for (char c : p)
                if (c != '.') got += c;
            // Drops the leading zeros of small values. For zero the whole string goes, since
            // find_first_not_of gives npos.
            got.erase(0, got.find_first_not_of('0'));
            // Drops the zero padding of large values, e.g. 1152921504606847000 becomes
            // 1152921504606847. For "0" the string becomes empty.
            got.erase(got.find_last_not_of('0') + 1);
            // The reference loses its trailing zeros too, so zero compares as two empty strings.
            want.erase(want.find_last_not_of('0') + 1);
            // A value fails if it does not read back exactly or if its digits differ from the
            // shortest ones.
            if (back != v || got != want) {
                if (++bad <= 3) check_eq(p, want, "plain shortest digits");
            }
        }
        // Summary check, so the pass and fail totals count this loop as one check however many
        // values fail.
        check(bad == 0, "plain round trip with shortest digits");
    }

    // fixed rounds the exact binary value half to even: 1/128 is exactly 0.0078125, a tie at six
    // decimals, so the even digit 2 is kept.
    check_eq(fmt::fixed(1.0 / 128.0, 6), "0.007812", "fixed half-even");
    // 0.125 is exact in binary, so this is a true tie and rounds to the even 0.12; 0.375 rounds up
    // to the even 0.38.
    check_eq(fmt::fixed(0.125, 2), "0.12", "fixed .125");
    check_eq(fmt::fixed(0.375, 2), "0.38", "fixed .375");
    // The sign of negative zero is kept.
    check_eq(fmt::fixed(-0.0, 3), "-0.000", "fixed -0");
    // A negative value that rounds to zero still prints its minus sign.
    check_eq(fmt::fixed(-0.0001, 3), "-0.000", "fixed small negative");
    // With zero decimals the tie 2.5 goes to the even 2 and no point is written.
    check_eq(fmt::fixed(2.5, 0), "2", "fixed 2.5");
    // Non-finite values ignore the precision and are spelled out as in plain.
    check_eq(fmt::fixed(nan, 4), "NaN", "fixed nan");
    check_eq(fmt::fixed(-inf, 4), "-inf", "fixed -inf");
    // fixed never switches to an exponent, even at 1e21.
    check_eq(fmt::fixed(1e21, 1), "1000000000000000000000.0", "fixed 1e21");
    // fixed_width formats to 2 decimals, then right-aligns the result in 8 columns.
    check_eq(fmt::fixed_width(3.14159, 8, 2), "    3.14", "width number");
    // Padding counts characters, not bytes: "été" is 5 bytes but 3 characters, so two spaces bring
    // it to width 5.
    check_eq(fmt::pad_text("\xc3\xa9t\xc3\xa9", 5), "\xc3\xa9t\xc3\xa9  ", "width text counts chars");
    // Text wider than the width is returned whole, not cut.
    check_eq(fmt::pad_number("123456", 3), "123456", "width overflow");
    // Each element uses the repr form, so 0.0 keeps its ".0" and 1e-5 its exponent.
    check_eq(fmt::repr_vec(std::array<double, 3>{0.0, -9.81, 1e-5}), "[0.0, -9.81, 1e-5]", "repr_vec");

    {
        // false selects the compact layout. Each builder call returns the writer, so calls chain,
        // and key() is followed by the value it names.
        JsonWriter w(false);
        w.begin_object().field_f64("a", 1.0).key("b").begin_array().f64(0.5).null().end_array();
        w.key("c").begin_object().end_object().field_string("s", "q\"\\\n\x01\xc3\xa9").end_object();
        check_eq(w.str(), "{\"a\":1.0,\"b\":[0.5,null],\"c\":{},\"s\":\"q\\\"\\\\\\n\\u0001\xc3\xa9\"}",
                 "json compact");
    }
    {
        // true selects the pretty layout: two spaces per level, ": " after keys, and one element
        // per line.
        JsonWriter w(true);
        w.begin_object().field_u64("n", 3).key("v").begin_array().f64(1e16).f64(-0.0).end_array();
        // An empty array stays "[]" on one line inside a pretty object.
        w.key("e").begin_array().end_array().field_bool("t", true).end_object();
        check_eq(w.str(), "{\n  \"n\": 3,\n  \"v\": [\n    1e+16,\n    -0.0\n  ],\n  \"e\": [],\n  \"t\": true\n}",
                 "json pretty");
    }
    {
        JsonWriter w(true);
        // An empty top-level array in pretty mode also gets no line breaks.
        w.begin_array().end_array();
        check_eq(w.str(), "[]", "json pretty empty");
    }
    {
        // Escapes wherever they fall in a string, across and inside the
        // eight-byte steps of the scan, against a byte-by-byte reference.
        const char alphabet[] = {'a', '"', '\\', '\n', '\x01', '\x1f', ' ', '\x7f', '\xc3', '\xa9', '/'};
        auto reference = [](const std::string& text) {
            std::string r = "\"";
            for (unsigned char c : text) {
                if (c == '"')
                    r += "\\\"";
                else if (c == '\\')
                    r += "\\\\";
                else if (c == '\n')
                    r += "\\n";
                else if (c < 0x20)
                    r += "\\u00" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
                else
                    r += static_cast<char>(c);
            }
            return r + "\"";
        };
        // Fixed seed for the 32-bit generator, so the 2000 strings are the same on every run.
        std::uint32_t state = 12345;
        bool all_match = true;
        for (int trial = 0; trial < 2000; ++trial) {
            // Lengths cycle through 0 to 36 bytes, so strings cover several eight-byte steps plus
            // a remainder.
            std::string text(static_cast<std::size_t>(trial % 37), 'a');
            for (char& c : text) {
                // Advances the 32-bit generator; the top byte decides plain or special, and other
                // bits pick the alphabet entry.
                state = state * 1664525u + 1013904223u;
                // Mostly plain bytes, so runs of eight and more occur.
                c = (state >> 24) < 200 ? 'a' : alphabet[(state >> 8) % sizeof alphabet];
            }
            std::string got;
            append_json_string(got, text);
            // At the first difference the strings are reported and the loop stops, so one fault
            // gives one FAIL line.
            if (got != reference(text)) {
                check_eq(got, reference(text), "json string escapes");
                all_match = false;
                break;
            }
        }
        // Holds only if all 2000 strings matched the reference.
        check(all_match, "json string escapes match the byte-by-byte reference");
    }
    {
        // The plain form keeps integral values bare, never uses an exponent
        // and spells out non-finite values.
        JsonWriter w(false);
        // Covers an integral value at 1e21, negative zero and a value below 1e-6 that json_f64
        // would write with an exponent.
        const double v[3] = {1e21, -0.0, 0.0000001};
        // plain() writes one number in plain form and plain_array writes a nested array of them.
        w.begin_array().plain(2.0).plain(nan).plain(-inf).plain_array(v, 3).end_array();
        check_eq(w.str(), "[2,NaN,-inf,[1000000000000000000000,-0,0.0000001]]", "json plain numbers");
    }

    // Error messages format numbers with plain, so 1e-7 shows as 0.0000001 and -2.0 as -2.
    check_eq(Error::invalid_mass(1e-7).message(), "mass must be positive, got 0.0000001", "error mass");
    check_eq(Error::invalid_mass(-2.0).message(), "mass must be positive, got -2", "error mass int");
    check_eq(Error::invalid_parameter("dt", "must be > 0").message(), "invalid parameter 'dt': must be > 0",
             "error param");
    check_eq(Error::wrong_array_length(4, 6).message(), "wrong array length: expected 4, got 6", "error len");
    check_eq(Error::other("plain text").message(), "plain text", "error other");
    // A NaN time step is spelled NaN in the message.
    check_eq(Error::invalid_time_step(nan).message(), "time step must be positive, got NaN", "error nan");

    // saturating_cast maps NaN to 0 and clamps values outside the target type to its limits.
    check_eq(std::to_string(num::saturating_cast<std::int32_t>(nan)), "0", "sat nan");
    check_eq(std::to_string(num::saturating_cast<std::int32_t>(1e300)), "2147483647", "sat hi");
    check_eq(std::to_string(num::saturating_cast<std::int64_t>(-1e300)), "-9223372036854775808", "sat lo");
    // A negative value cast to an unsigned type gives 0.
    check_eq(std::to_string(num::saturating_cast<std::uint32_t>(-3.5)), "0", "sat unsigned neg");
    // In-range fractions are truncated toward zero: -3.9 gives -3.
    check_eq(std::to_string(num::saturating_cast<std::int32_t>(-3.9)), "-3", "sat trunc");
    // min_ignore_nan returns the other operand when one is NaN; max_keep_nan returns NaN instead.
    check_eq(fmt::plain(num::min_ignore_nan(nan, 2.0)), "2", "min ignore nan");
    check_eq(fmt::plain(num::max_keep_nan(1.0, nan)), "NaN", "max keep nan");
    // An empty list has mean 0, not NaN.
    check_eq(fmt::plain(num::mean_or_zero(std::vector<double>{})), "0", "mean of nothing");
    // Summed left to right, the 1 is absorbed when added to 1e16, so the total and the mean are
    // exactly 0.
    check_eq(fmt::plain(num::mean_or_zero(std::vector<double>{1.0, 1e16, -1e16})), "0", "mean sums in order");
    // Records whether the expected exception came with the expected message.
    bool threw = false;
    try {
        // 2^31 three times is 2^93, past 64 bits, so the product must throw.
        num::checked_product({1u << 31, 1u << 31, 1u << 31}, "grid");
    } catch (const std::length_error& e) {
        // The message is the given name followed by " is too large".
        threw = std::string(e.what()) == "grid is too large";
    }
    check_eq(threw ? "threw" : "no", "threw", "checked_product overflow");
    threw = false;
    try {
        // 2^20 × 2^20 elements of 8 bytes is 2^43 bytes; the test expects std::bad_alloc for this
        // count.
        num::checked_alloc_count({1u << 20, 1u << 20}, 8);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    check_eq(threw ? "threw" : "no", "threw", "check_alloc");

    // The process exit code: 1 if any check in any group failed.
    return report();
}

// ---------------------------------------------------------------------------
// JSON reader.

namespace {

using json::Field;
using json::Presence;
using json::Reader;

// Runs `read` over a whole document: "ok <result>" or the error text.
template <class F>
std::string outcome(std::string_view text, F&& read) {
    // ReadError is caught and its text returned, so one malformed case cannot stop the other
    // cases.
    try {
        std::string result;
        // read_document hands the reader to the callback; the text must hold exactly one value, as
        // the trailing-character cases show.
        Reader::read_document(text, [&](Reader& r) { result = read(r); });
        return "ok " + result;
    } catch (const json::ReadError& e) {
        return e.what();
    }
}

// An input and its expected output; it is also reused for the debug string and cgroup limit
// tables.
struct Case {
    const char* text;
    const char* want;
};

template <class F>
void run_cases(const char* group, std::initializer_list<Case> cases, F&& read) {
    // The label joins the group and the input text, so a failing case names its own input.
    for (const Case& c : cases) check_eq(outcome(c.text, read), c.want, (std::string(group) + ": " + c.text).c_str());
}

// Short form of fmt::repr, used to build the expected result strings.
std::string rv(double v) { return fmt::repr(v); }

// A record with every kind of presence.
struct Rec {
    // The initial values are what Default fields keep when absent: name "none", flag false and an
    // empty opt, printed as "-".
    std::uint32_t id = 0;
    std::string name = "none";
    std::array<double, 3> pos{};
    std::optional<double> opt;
    bool flag = false;
};
// Field order here is also the element order when a record is given as an array. Required fields
// must be present, Default ones keep the member's initial value, and opt maps null to empty.
constexpr Field<Rec> kRecFields[] = {
    {"id", Presence::Required, [](Reader& r, Rec& x) { x.id = r.read_u32(); }},
    {"name", Presence::Default, [](Reader& r, Rec& x) { r.read_string(x.name); }},
    {"pos", Presence::Required, [](Reader& r, Rec& x) { r.read_f64_array(x.pos.data(), 3); }},
    {"opt", Presence::Optional,
     [](Reader& r, Rec& x) { x.opt = r.read_optional([](Reader& y) { return y.read_f64(); }); }},
    {"flag", Presence::Default, [](Reader& r, Rec& x) { x.flag = r.read_bool(); }},
};
// Result: id, name, first position component, opt or "-", and flag, separated by spaces.
std::string read_rec(Reader& r) {
    Rec x;
    r.read_record(x, kRecFields, "struct Rec");
    return std::to_string(x.id) + " " + x.name + " " + rv(x.pos[0]) + " " + (x.opt ? rv(*x.opt) : "-") + " " +
           fmt::boolean(x.flag);
}

// An internally tagged variant held by a record.
struct Shape {
    // Index into kShapeTags, set by the tag callback.
    std::size_t kind = 0;
    double size = 0.0;
    bool rounded = false;
};
// Order matters: the callback receives the position of the matched tag in this list.
constexpr std::string_view kShapeTags[] = {"circle", "square", "point"};
// Each variant has its own field table over the same Shape, so circle's r and square's side both
// go to size.
constexpr Field<Shape> kCircleFields[] = {
    {"r", Presence::Required, [](Reader& r, Shape& s) { s.size = r.read_f64(); }}};
constexpr Field<Shape> kSquareFields[] = {
    {"side", Presence::Required, [](Reader& r, Shape& s) { s.size = r.read_f64(); }},
    {"rounded", Presence::Default, [](Reader& r, Shape& s) { s.rounded = r.read_bool(); }},
};
// Shape is read through the "shape" field of this record.
struct Holder {
    Shape shape;
    std::uint64_t n = 0;
};
constexpr Field<Holder> kHolderFields[] = {
    {"shape", Presence::Required,
     [](Reader& r, Holder& h) {
         // The "type" tag may appear anywhere in the object, even after fields such as r, or as
         // the first element of the array form. The callback gets the variant's index and a reader
         // for its remaining fields.
         r.read_internally_tagged("internally tagged enum Shape", "type", kShapeTags, [&](std::size_t i, Reader& f) {
             h.shape.kind = i;
             if (i == 0) f.read_record(h.shape, kCircleFields, "struct variant Shape::Circle");
             if (i == 1) f.read_record(h.shape, kSquareFields, "struct variant Shape::Square");
             // point has no fields. In object form extra keys are ignored, but in array form any
             // element after the tag is an error, as the cases show.
             if (i == 2) f.read_empty_variant();
         });
     }},
    {"n", Presence::Default, [](Reader& r, Holder& h) { h.n = r.read_u64(); }},
};
// Result: tag name, size, rounded and n.
std::string read_holder(Reader& r) {
    Holder h;
    r.read_record(h, kHolderFields, "struct Holder");
    return std::string(kShapeTags[h.shape.kind]) + " " + rv(h.shape.size) + " " + fmt::boolean(h.shape.rounded) + " " +
           std::to_string(h.n);
}

// Externally tagged variants in a list: {"Push": {"v": 1}} or {"Wake": [3]}.
constexpr std::string_view kCmdNames[] = {"Push", "Wake"};
// One record for both variants; v holds Push's value or Wake's id.
struct Cmd {
    double v = 0;
};
constexpr Field<Cmd> kPushFields[] = {{"v", Presence::Required, [](Reader& r, Cmd& c) { c.v = r.read_f64(); }}};
// Wake's id is read as u64 and stored as a double in v.
constexpr Field<Cmd> kWakeFields[] = {
    {"id", Presence::Required, [](Reader& r, Cmd& c) { c.v = static_cast<double>(r.read_u64()); }}};
// Reads a list in which each element is an object with a single key naming the variant, wrapping
// that variant's fields.
std::string read_cmds(Reader& r) {
    std::string out;
    r.read_seq([&](Reader& x) {
        // Reads the variant name; bare is set when the element is only a string, the unit form.
        Reader::ExternalVariant v = x.begin_external_variant(kCmdNames);
        // Both variants carry fields, so the unit form is refused with its own error.
        if (v.bare) Reader::fail_unit_variant_given();
        Cmd c;
        if (v.index == 0)
            x.read_record(c, kPushFields, "struct variant Cmd::Push");
        else
            x.read_record(c, kWakeFields, "struct variant Cmd::Wake");
        // Closes the wrapping object; a second key after the variant gives the "expected value"
        // error seen in the cases.
        x.end_external_variant(v);
        // Appends "Name=value;" for each element, in list order.
        out += std::string(kCmdNames[v.index]) + "=" + rv(c.v) + ";";
    });
    return out;
}

// The returned index is the name's position here, so "step" gives 1.
constexpr std::string_view kEaseNames[] = {"linear", "step", "ease_in"};

}  // namespace

// Each table pairs an input with "ok <result>" or the exact error text, including its line and
// column.
void test_json_reader() {
    // u32 refuses out-of-range and negative integers as invalid values, and refuses
    // integral-looking numbers written as floats ("4.0", "-0", "1e3") as the wrong type.
    run_cases("u32",
              {
                  {"4294967295", "ok 4294967295"},
                  {" 7 \n", "ok 7"},
                  {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
                  {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2"},
                  {"4.0", "invalid type: floating point `4.0`, expected u32 at line 1 column 3"},
                  {"-0", "invalid type: floating point `-0.0`, expected u32 at line 1 column 2"},
                  {"1e3", "invalid type: floating point `1000.0`, expected u32 at line 1 column 3"},
                  {"null", "invalid type: null, expected u32 at line 1 column 4"},
                  {"\"5\"", "invalid type: string \"5\", expected u32 at line 1 column 3"},
                  {"[5]", "invalid type: sequence, expected u32 at line 1 column 0"},
                  {"", "EOF while parsing a value at line 1 column 0"},
                  {"1 2", "trailing characters at line 1 column 3"},
              },
              [](Reader& r) { return std::to_string(r.read_u32()); });
    // A number past the u64 range is read as a float and then refused as the wrong type.
    run_cases("u64",
              {
                  {"18446744073709551615", "ok 18446744073709551615"},
                  {"18446744073709551616",
                   "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20"},
                  {"-9223372036854775808",
                   "invalid value: integer `-9223372036854775808`, expected u64 at line 1 column 20"},
                  {"true", "invalid type: boolean `true`, expected u64 at line 1 column 4"},
              },
              [](Reader& r) { return std::to_string(r.read_u64()); });
    // f64: magnitudes below the smallest subnormal become zero with their sign kept, 1e400 is out
    // of range, and the grammar refuses leading zeros, a leading '+' or '.', and an incomplete
    // fraction or exponent.
    run_cases("f64",
              {
                  {"1", "ok 1.0"},
                  {"-0", "ok -0.0"},
                  {"-9.81", "ok -9.81"},
                  {"2.5E+2", "ok 250.0"},
                  {"0.1e1", "ok 1.0"},
                  {"1e-400", "ok 0.0"},
                  {"-1e-400", "ok -0.0"},
                  {"4.9e-324", "ok 5e-324"},
                  {"123456789012345678901234567890", "ok 1.2345678901234568e29"},
                  {"1e400", "number out of range at line 1 column 5"},
                  {"01", "invalid number at line 1 column 2"},
                  {"1.", "EOF while parsing a value at line 1 column 2"},
                  {"1.x", "invalid number at line 1 column 3"},
                  {"1ex", "invalid number at line 1 column 3"},
                  {"-", "EOF while parsing a value at line 1 column 1"},
                  {"-x", "invalid number at line 1 column 2"},
                  {"+1", "expected value at line 1 column 1"},
                  {".5", "expected value at line 1 column 1"},
                  {"nul", "EOF while parsing a value at line 1 column 3"},
                  {"nulx", "expected ident at line 1 column 4"},
                  {"{}", "invalid type: map, expected f64 at line 1 column 0"},
                  {"\n\n   x", "expected value at line 3 column 4"},
              },
              [](Reader& r) { return rv(r.read_f64()); });
    run_cases("string",
              {
                  {"\"plain\"", "ok plain"},
                  {"\"a\\u00e9\\n\\/\\\"\"", "ok a\xc3\xa9\n/\""},
                  {"\"\\ud83d\\ude00\"", "ok \xf0\x9f\x98\x80"},
                  {"\"\\ude00\"", "lone leading surrogate in hex escape at line 1 column 7"},
                  {"\"\\ud83d\"", "unexpected end of hex escape at line 1 column 8"},
                  {"\"\\ud83dx\"", "unexpected end of hex escape at line 1 column 8"},
                  {"\"\\ud83d\\n\"", "unexpected end of hex escape at line 1 column 9"},
                  {"\"\\ud83d\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
                  {"\"\\x\"", "invalid escape at line 1 column 3"},
                  {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
                  {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
                  {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
                  {"\"abc", "EOF while parsing a string at line 1 column 4"},
                  {"5", "invalid type: integer `5`, expected a string at line 1 column 1"},
                  {"\"q\\\"\\u0001\"x", "trailing characters at line 1 column 12"},
              },
              [](Reader& r) { return r.read_string(); });
    // read_optional turns null into an empty result, printed as "absent", and otherwise reads the
    // inner value.
    run_cases("bool and null",
              {
                  {"true", "ok true"},
                  {"false", "ok false"},
                  {"null", "ok absent"},
                  {"tru", "EOF while parsing a value at line 1 column 3"},
                  {"trux", "expected ident at line 1 column 4"},
                  {"1", "invalid type: integer `1`, expected a boolean at line 1 column 1"},
              },
              [](Reader& r) {
                  auto b = r.read_optional([](Reader& x) { return x.read_bool(); });
                  return b ? std::string(fmt::boolean(*b)) : std::string("absent");
              });
    // The array must have exactly 3 elements: fewer is an invalid length, while more is reported
    // as trailing characters at the fourth element.
    run_cases("vector",
              {
                  {"[1, 2.5, -3]", "ok 1.0 2.5 -3.0"},
                  {"[1,2]", "invalid length 2, expected an array of length 3 at line 1 column 5"},
                  {"[]", "invalid length 0, expected an array of length 3 at line 1 column 2"},
                  {"[1,2,3,4]", "trailing characters at line 1 column 8"},
                  {"\n\n  [1, 2, 3, 4]", "trailing characters at line 3 column 13"},
                  {"[1,2,]", "trailing comma at line 1 column 6"},
                  {"[1 2]", "expected `,` or `]` at line 1 column 4"},
                  {"[1,", "EOF while parsing a value at line 1 column 3"},
                  {"[1", "EOF while parsing a list at line 1 column 2"},
                  {"[1,null,3]", "invalid type: null, expected f64 at line 1 column 7"},
                  {"\"abc\"", "invalid type: string \"abc\", expected an array of length 3 at line 1 column 5"},
              },
              [](Reader& r) {
                  auto a = r.read_f64_array<3>();
                  return rv(a[0]) + " " + rv(a[1]) + " " + rv(a[2]);
              });
    // A pair takes a 2-element array and refuses objects.
    run_cases("pair",
              {
                  {"[1, 2]", "ok 1.0 2.0"},
                  {"[1]", "invalid length 1, expected a tuple of size 2 at line 1 column 3"},
                  {"{}", "invalid type: map, expected a tuple of size 2 at line 1 column 0"},
              },
              [](Reader& r) {
                  auto p = r.read_f64_pair();
                  return rv(p.first) + " " + rv(p.second);
              });
    // Unknown keys are skipped with nested values of any shape, even 1e999, while key names are
    // case-sensitive and repeated keys are refused.
    run_cases("record",
              {
                  {"{\"pos\":[1,2,3],\"id\":7,\"extra\":{\"deep\":[1,{\"x\":null}],\"e\":1e999}}",
                   "ok 7 none 1.0 - false"},
                  {"{\"id\":1,\"pos\":[1,2,3],\"opt\":null,\"flag\":true,\"name\":\"n\"}", "ok 1 n 1.0 - true"},
                  {"{\"Id\":1,\"pos\":[1,2,3]}", "missing field `id` at line 1 column 22"},
                  {"{\"id\":1,\"id\":2}", "duplicate field `id` at line 1 column 12"},
                  {"{\"name\":\"n\"}", "missing field `id` at line 1 column 12"},
                  {"{\n  \"id\": 1\n}", "missing field `pos` at line 3 column 1"},
                  {"[7,\"n\",[1,2,3],2.5,true]", "ok 7 n 1.0 2.5 true"},
                  {"[7,\"n\",[1,2,3],null]", "ok 7 n 1.0 - false"},
                  {"[7]", "invalid length 2, expected struct Rec with 5 elements at line 1 column 3"},
                  {"[7,\"n\",[1,2,3]]", "invalid length 3, expected struct Rec with 5 elements at line 1 column 15"},
                  {"[7,\"n\",[1,2,3],null,true,5]", "trailing characters at line 1 column 26"},
                  {"5", "invalid type: integer `5`, expected struct Rec at line 1 column 1"},
                  {"null", "invalid type: null, expected struct Rec at line 1 column 4"},
                  {"{\"id\":1,\"pos\":[1,2,3],}", "trailing comma at line 1 column 23"},
                  {"{\"id\" 1}", "expected `:` at line 1 column 7"},
                  {"{1:2}", "key must be a string at line 1 column 2"},
                  {"{\"id\":1 \"pos\":[1,2,3]}", "expected `,` or `}` at line 1 column 9"},
                  {"{\"id\":1,\"pos\":[1,2,3]", "EOF while parsing an object at line 1 column 21"},
                  {"{\"id\":-1,\"pos\":[1,2,3]}", "invalid value: integer `-1`, expected u32 at line 1 column 8"},
                  {"{\"id\":1,\"pos\":[1,2,3]} {}", "trailing characters at line 1 column 24"},
                  {"{\"id\":1,\"pos\":[1,2,3],\"x\":[1 2]}", "expected `,` or `]` at line 1 column 30"},
              },
              read_rec);
    // Fields may come before the tag. A value read before the tag is still checked: 1e999 in r
    // fails here, unlike in a skipped key.
    run_cases(
        "internally tagged",
        {
            {"{\"shape\":{\"r\":2,\"type\":\"circle\"}}", "ok circle 2.0 false 0"},
            {"{\"shape\":{\"type\":\"square\",\"side\":1,\"x\":[{}]},\"n\":3}", "ok square 1.0 false 3"},
            {"{\"shape\":[\"circle\",2]}", "ok circle 2.0 false 0"},
            {"{\"shape\":[\"square\",2,true]}", "ok square 2.0 true 0"},
            {"{\"shape\":[\"point\"]}", "ok point 0.0 false 0"},
            {"{\"shape\":{\"type\":\"point\",\"x\":[1]}}", "ok point 0.0 false 0"},
            {"{\"shape\":{\"type\":\"circle\"},\"n\":1}", "missing field `r` at line 1 column 26"},
            {"{\"shape\":{\"type\":\"circle\"}\n}", "missing field `r` at line 2 column 1"},
            {"[[\"circle\"], 5]",
             "invalid length 0, expected struct variant Shape::Circle with 1 element at line 1 column 13"},
            {"{\"shape\":{\"type\":\"circle\",\"r\":\"x\"}}",
             "invalid type: string \"x\", expected f64 at line 1 column 35"},
            {"{\"shape\":{\"type\":\"circle\",\"r\":1,\"r\":2}}", "duplicate field `r` at line 1 column 39"},
            {"{\"shape\":{\"type\":\"circle\",\"type\":\"circle\"}}", "duplicate field `type` at line 1 column 32"},
            {"{\"shape\":{\"r\":1}}", "missing field `type` at line 1 column 16"},
            {"{\"shape\":[]}", "missing field `type` at line 1 column 11"},
            {"{\"shape\":{\"type\":\"Circle\"}}",
             "unknown variant `Circle`, expected one of `circle`, `square`, `point` at line 1 column 25"},
            {"{\"shape\":{\"type\":5}}", "invalid type: integer `5`, expected variant identifier at line 1 column 18"},
            {"{\"shape\":null}", "invalid type: null, expected internally tagged enum Shape at line 1 column 13"},
            {"{\"shape\":[\"point\",1]}", "invalid length 1, expected 0 elements in sequence at line 1 column 21"},
            {"{\"shape\":[\"square\",1,true,3]}",
             "invalid length 3, expected 2 elements in sequence at line 1 column 29"},
            {"{\"shape\":[\"circle\",[1,2,3]]}", "invalid type: sequence, expected f64 at line 1 column 28"},
            {"{\"shape\":{\"r\":\"x\",\"type\":\"circle\",}}", "trailing comma at line 1 column 35"},
            {"{\"shape\":{\"r\":1e999,\"type\":\"circle\"}}", "number out of range at line 1 column 19"},
        },
        read_holder);
    // Externally tagged commands: each element must be an object holding one known variant with
    // its fields.
    run_cases("externally tagged",
              {
                  {"[{\"Push\":{\"v\":1}}, {\"Wake\":[3]}]", "ok Push=1.0;Wake=3.0;"},
                  {"[ \"Push\" ]", "invalid type: unit variant, expected struct variant at line 1 column 10"},
                  {"[{\"Pull\":{}}]", "unknown variant `Pull`, expected either `Push` or `Wake` at line 1 column 8"},
                  {"[{\"Push\":{\"v\":1},\"x\":2}]", "expected value at line 1 column 16"},
                  {"[{\"Push\":{}}]", "missing field `v` at line 1 column 11"},
                  {"[{}]", "expected value at line 1 column 3"},
                  {"[5]", "expected value at line 1 column 2"},
              },
              read_cmds);
    // A unit variant may be a bare string or an object whose single value is null; any other value
    // is refused.
    run_cases("unit variants",
              {
                  {"\"step\"", "ok 1"},
                  {"{\"ease_in\": null}", "ok 2"},
                  {"{\"step\":1}", "invalid type: integer `1`, expected unit at line 1 column 9"},
                  {"\"Step\"",
                   "unknown variant `Step`, expected one of `linear`, `step`, `ease_in` at line 1 column 6"},
              },
              [](Reader& r) { return std::to_string(r.read_unit_variant(kEaseNames)); });
    // With one name the message is "expected `linear`"; the tables show "either … or" for two
    // names and "one of" for three.
    check_eq(json::unknown_variant_message("x", std::span<const std::string_view>(kEaseNames, 1)),
             "unknown variant `x`, expected `linear`", "unknown variant, one name");

    // Numbers agree bit for bit with std::from_chars (the reader takes a
    // shortcut for short decimals).
    {
        // Fixed seed, so the 200000 generated numbers are the same on every run.
        std::uint64_t state = 12345;
        auto next = [&]() {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // Uses the top 31 bits of the state.
            return state >> 33;
        };
        int mismatches = 0;
        for (int i = 0; i < 200000; ++i) {
            // Builds an optional sign, a non-zero leading digit (so no "01"), up to 17 more
            // integer digits, a fraction of 1 to 18 digits half of the time, and an exponent from
            // -30 to 29 one time in three.
            std::string t = (next() % 2) ? "-" : "";
            int int_digits = static_cast<int>(next() % 18);
            t += static_cast<char>('1' + next() % 9);
            for (int k = 0; k < int_digits; ++k) t += static_cast<char>('0' + next() % 10);
            if (next() % 2) {
                t += '.';
                int frac_digits = 1 + static_cast<int>(next() % 18);
                for (int k = 0; k < frac_digits; ++k) t += static_cast<char>('0' + next() % 10);
            }
            if (next() % 3 == 0) t += "e" + std::to_string(static_cast<int>(next() % 60) - 30);
            double want = 0.0;
            // std::from_chars gives the reference value.
            std::from_chars(t.data(), t.data() + t.size(), want);
            double got = 0.0;
            try {
                Reader::read_document(t, [&](Reader& r) { got = r.read_f64(); });
            } catch (const json::ReadError&) {
                // A read error stores -1.0 in place of a value.
                got = -1.0;
            }
            // Compares bits rather than values, so a sign difference on zero also counts; only the
            // first four mismatches are printed.
            if (std::memcmp(&got, &want, sizeof got) != 0 && ++mismatches < 5)
                std::printf("number %s: %s vs %s\n", t.c_str(), fmt::repr(got).c_str(), fmt::repr(want).c_str());
        }
        // The count must be zero.
        check_eq(std::to_string(mismatches), "0", "numbers match from_chars");
    }

    // Nesting: 127 levels are read (also when skipped), the 128th is refused.
    auto nested = [](int depth, const std::string& inner) {
        // Builds depth nested arrays around inner.
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    // Skips the value without storing it, to test the depth limit on skipped input.
    auto skip = [](Reader& r) {
        r.skip_value();
        return std::string();
    };
    // 127 nested arrays are read; the 128th '[' is refused at column 128.
    check_eq(outcome(nested(127, ""), skip), "ok ", "depth 127");
    check_eq(outcome(nested(128, ""), skip), "recursion limit exceeded at line 1 column 128", "depth 128");
    // The record is one level, so 126 arrays inside it make 127 in all and are still read.
    std::string in_record = "{\"id\":1,\"pos\":[1,2,3],\"skip\":" + nested(126, "") + "}";
    check_eq(outcome(in_record, read_rec), "ok 1 none 1.0 - false", "skipped 127 deep");
    in_record = "{\"id\":1,\"pos\":[1,2,3],\"skip\":" + nested(127, "") + "}";
    // The prefix before the arrays is 29 characters, so column 156 is the 127th '[', the 128th
    // level counting the record.
    check_eq(outcome(in_record, read_rec), "recursion limit exceeded at line 1 column 156", "skipped 128 deep");
    // 100000 brackets fail at the same column, so the reader stops at the limit instead of nesting
    // further.
    check_eq(outcome(std::string(100000, '['), skip), "recursion limit exceeded at line 1 column 128", "deep bomb");

    // Every prefix of a valid document fails cleanly with a placed message.
    const std::string doc = "{\"shape\":{\"type\":\"square\",\"side\":1.5e3,\"x\":[\"\\u00e9\",{\"a\":null}]},\"n\":3}";
    // The whole document reads as ok.
    check_eq(outcome(doc, read_holder), "ok square 1500.0 false 3", "full document");
    int unplaced = 0;
    for (std::size_t n = 0; n < doc.size(); ++n) {
        std::string got = outcome(std::string_view(doc).substr(0, n), read_holder);
        if (got.rfind("ok", 0) == 0 || got.find(" at line 1 column ") == std::string::npos) ++unplaced;
    }
    check_eq(std::to_string(unplaced), "0", "prefixes fail with a position");
}

void test_debug_string() {
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\nc", "\"a\\\"b\\nc\""},
        {"\\\t\r", "\"\\\\\\t\\r\""},
        {std::string_view("\0x", 2).data(), "\"\\0x\""},
        {"\x01\x1f\x7f", "\"\\u{1}\\u{1f}\\u{7f}\""},
        {"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5", "\"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\""},
        {"e\xcc\x81", "\"e\\u{301}\""},
        {"\xc2\xa0\xe2\x80\x8b", "\"\\u{a0}\\u{200b}\""},
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        {"\xf3\xa0\x80\x81", "\"\\u{e0001}\""},
    };
    // NUL is tested here with an explicit length, since as a C string that case reads as empty;
    // the loop below skips it for that reason.
    check_eq(fmt::debug_string(std::string_view("\0x", 2)), "\"\\0x\"", "debug string NUL");
    for (const Case& c : cases)
        if (c.text[0] != '\0') check_eq(fmt::debug_string(c.text), c.want, c.text);
}

// ---------------------------------------------------------------------------
// Memory limits of the allocation guard.

namespace {

// Joins the candidate files with " | " so a whole list compares as one string.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " | ") + s;
    return out;
}

// "none" stands for a text that gives no limit.
std::string limit_text(std::string_view text) {
    const auto v = num::parse_cgroup_limit(text);
    return v ? std::to_string(*v) : "none";
}

}  // namespace

// The limit must be a decimal within u64, optionally surrounded by whitespace; "max", negative
// numbers, suffixes, values past u64 and empty text give no limit, while 0 is a limit.
void test_memory_limits() {
    const Case limits[] = {
        {"max\n", "none"},
        {"1073741824\n", "1073741824"},
        {"0\n", "0"},
        {" 42 \n", "42"},
        // cgroup v1 "unlimited": the largest page multiple below 2^63
        {"9223372036854771712\n", "9223372036854771712"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "none"},
        {"-1", "none"},
        {"12k", "none"},
        {"", "none"},
    };
    // The label includes the input text.
    for (const Case& c : limits) check_eq(limit_text(c.text), c.want, std::string("cgroup limit ") + c.text);

    // One cgroup2 mount at /sys/fs/cgroup, for the pure v2 cases.
    const std::string v2_mount =
        "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    // A v1 cpu mount, a v1 memory mount and a cgroup2 mount, for the hybrid cases.
    const std::string v1_mounts =
        "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
        "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
        "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
    struct FilesCase {
        const char* name;
        std::string cgroup, mountinfo, want;
    };
    // The expected files run from the process's own cgroup up through its ancestors to the mount
    // root. v1 uses memory.limit_in_bytes, v2 memory.max, and in the hybrid case the v1 files come
    // before v2. Paths leaving the namespace fall back to the root, a mount root must match whole
    // path components (abc is not a prefix of abcdef), and \040 in a mount point reads as a space.
    const FilesCase files[] = {
        {"v2 with ancestors", "0::/user.slice/app.scope\n", v2_mount,
         "/sys/fs/cgroup/user.slice/app.scope/memory.max | /sys/fs/cgroup/user.slice/memory.max | "
         "/sys/fs/cgroup/memory.max"},
        {"v2 namespace root", "0::/\n", v2_mount, "/sys/fs/cgroup/memory.max"},
        {"v2 outside the namespace", "0::/../../other.scope\n", v2_mount, "/sys/fs/cgroup/memory.max"},
        {"hybrid v1 memory and v2", "4:memory:/jobs/abc\n1:cpu:/\n0::/\n", v1_mounts,
         "/sys/fs/cgroup/memory/jobs/abc/memory.limit_in_bytes | /sys/fs/cgroup/memory/jobs/memory.limit_in_bytes | "
         "/sys/fs/cgroup/memory/memory.limit_in_bytes | /sys/fs/cgroup/unified/memory.max"},
        {"v1 co-mounted controllers", "5:cpu,memory:/a\n", "36 32 0:33 / /cg rw - cgroup cgroup rw,cpu,memory\n",
         "/cg/a/memory.limit_in_bytes | /cg/memory.limit_in_bytes"},
        {"v1 mount root is the container", "4:memory:/docker/abc\n",
         "36 32 0:33 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n",
         "/sys/fs/cgroup/memory/memory.limit_in_bytes"},
        {"v1 below the mount root", "4:memory:/docker/abc/inner/\n",
         "36 32 0:33 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n",
         "/sys/fs/cgroup/memory/inner/memory.limit_in_bytes | /sys/fs/cgroup/memory/memory.limit_in_bytes"},
        {"v1 root only shares a prefix", "4:memory:/docker/abcdef\n",
         "36 32 0:33 /docker/abc /m ro - cgroup cgroup rw,memory\n", "/m/memory.limit_in_bytes"},
        {"escaped mount point", "0::/a\n", "30 23 0:26 / /mnt/c\\040g rw - cgroup2 none rw\n",
         "/mnt/c g/a/memory.max | /mnt/c g/memory.max"},
        {"no memory hierarchy", "1:cpu:/x\n2:memory_extra:/y\n", v1_mounts.substr(0, v1_mounts.find('\n') + 1), ""},
        {"memory controller not mounted", "4:memory:/x\n", "33 32 0:30 / /cpu rw - cgroup cgroup rw,cpu\n", ""},
        {"cgroup2 mounted, process has no v2 line", "4:memory:/x\n", v2_mount, ""},
        {"mountinfo line without a type", "0::/a\n", "30 23 0:26 / /sys/fs/cgroup rw -\n", ""},
        {"mountinfo line without a separator", "0::/a\n", "30 23 0:26 / /sys/fs/cgroup rw cgroup2 x rw\n", ""},
        {"empty", "", "", ""},
    };
    // The result is compared as one joined string, so order matters.
    for (const FilesCase& c : files)
        check_eq(joined(num::cgroup_limit_files(c.cgroup, c.mountinfo)), c.want,
                 std::string("cgroup files: ") + c.name);

    // The address-space and data rlimits bound the guard: lower each to half
    // of what the process may use now and read the limits again.
    const std::uint64_t unlimited = num::read_memory_limit();
    // The same check is run for both resources in turn.
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit saved{};
        // The current limits are saved so they can be put back.
        getrlimit(resource, &saved);
        rlimit lowered = saved;
        // Only the soft limit is lowered, to half the guard's earlier reading.
        lowered.rlim_cur = unlimited / 2;
        setrlimit(resource, &lowered);
        // Read while the lowered limit is in force.
        const std::uint64_t got = num::read_memory_limit();
        // The saved limits are restored before the check, so later code runs under the original
        // limits.
        setrlimit(resource, &saved);
        // The guard must report exactly the lowered value, the smaller of its sources.
        check_eq(std::to_string(got), std::to_string(unlimited / 2),
                 resource == RLIMIT_AS ? "guard under RLIMIT_AS" : "guard under RLIMIT_DATA");
    }
}
