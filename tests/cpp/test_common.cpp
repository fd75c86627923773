// Table-driven checks of the shared number formats and the JSON writer.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "common/error.hpp"
#include "common/json_writer.hpp"
#include "common/number_format.hpp"
#include "common/numeric.hpp"

using namespace quorvindel;

static int failures = 0, passes = 0;

static void check(const std::string& got, const std::string& want, const char* what) {
    if (got == want) {
        ++passes;
    } else {
        ++failures;
        std::printf("FAIL %s: got \"%s\", want \"%s\"\n", what, got.c_str(), want.c_str());
    }
}

int main() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string tiny_plain = "0." + std::string(323, '0') + "5";

    struct Row {
        double v;
        const char *plain, *repr, *json;
    };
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
        {nan, "NaN", "NaN", "null"},
        {inf, "inf", "inf", "null"},
        {-inf, "-inf", "-inf", "null"},
    };
    for (const Row& r : rows) {
        check(fmt::plain(r.v), r.plain, "plain");
        check(fmt::repr(r.v), r.repr, "repr");
        check(fmt::json_f64(r.v), r.json, "json_f64");
    }

    check(fmt::json_f32(1.0f), "1.0", "json_f32 1");
    check(fmt::json_f32(0.1f), "0.1", "json_f32 0.1");
    check(fmt::json_f32(1e-6f), "0.000001", "json_f32 1e-6");
    check(fmt::json_f32(1e-7f), "1e-7", "json_f32 1e-7");
    check(fmt::json_f32(1e12f), "999999995904.0", "json_f32 1e12");
    check(fmt::json_f32(1e13f), "1e+13", "json_f32 1e13");
    check(fmt::json_f32(std::numeric_limits<float>::quiet_NaN()), "null", "json_f32 nan");

    check(fmt::fixed(1.0 / 128.0, 6), "0.007812", "fixed half-even");
    check(fmt::fixed(0.125, 2), "0.12", "fixed .125");
    check(fmt::fixed(0.375, 2), "0.38", "fixed .375");
    check(fmt::fixed(-0.0, 3), "-0.000", "fixed -0");
    check(fmt::fixed(-0.0001, 3), "-0.000", "fixed small negative");
    check(fmt::fixed(2.5, 0), "2", "fixed 2.5");
    check(fmt::fixed(nan, 4), "NaN", "fixed nan");
    check(fmt::fixed(-inf, 4), "-inf", "fixed -inf");
    check(fmt::fixed(1e21, 1), "1000000000000000000000.0", "fixed 1e21");
    check(fmt::fixed_width(3.14159, 8, 2), "    3.14", "width number");
    check(fmt::pad_text("\xc3\xa9t\xc3\xa9", 5), "\xc3\xa9t\xc3\xa9  ", "width text counts chars");
    check(fmt::pad_number("123456", 3), "123456", "width overflow");
    check(fmt::repr_vec(std::array<double, 3>{0.0, -9.81, 1e-5}), "[0.0, -9.81, 1e-5]", "repr_vec");

    {
        JsonWriter w(false);
        w.begin_object().field_f64("a", 1.0).key("b").begin_array().f64(0.5).null().end_array();
        w.key("c").begin_object().end_object().field_string("s", "q\"\\\n\x01\xc3\xa9").end_object();
        check(w.str(), "{\"a\":1.0,\"b\":[0.5,null],\"c\":{},\"s\":\"q\\\"\\\\\\n\\u0001\xc3\xa9\"}",
              "json compact");
    }
    {
        JsonWriter w(true);
        w.begin_object().field_u64("n", 3).key("v").begin_array().f64(1e16).f64(-0.0).end_array();
        w.key("e").begin_array().end_array().field_bool("t", true).end_object();
        check(w.str(),
              "{\n  \"n\": 3,\n  \"v\": [\n    1e+16,\n    -0.0\n  ],\n  \"e\": [],\n  \"t\": true\n}",
              "json pretty");
    }
    {
        JsonWriter w(true);
        w.begin_array().end_array();
        check(w.str(), "[]", "json pretty empty");
    }

    check(Error::invalid_mass(1e-7).message(), "mass must be positive, got 0.0000001", "error mass");
    check(Error::invalid_mass(-2.0).message(), "mass must be positive, got -2", "error mass int");
    check(Error::invalid_parameter("dt", "must be > 0").message(), "invalid parameter 'dt': must be > 0",
          "error param");
    check(Error::wrong_array_length(4, 6).message(), "wrong array length: expected 4, got 6", "error len");
    check(Error::other("plain text").message(), "plain text", "error other");
    check(Error::invalid_time_step(nan).message(), "time step must be positive, got NaN", "error nan");

    check(std::to_string(num::saturating_cast<std::int32_t>(nan)), "0", "sat nan");
    check(std::to_string(num::saturating_cast<std::int32_t>(1e300)), "2147483647", "sat hi");
    check(std::to_string(num::saturating_cast<std::int64_t>(-1e300)), "-9223372036854775808", "sat lo");
    check(std::to_string(num::saturating_cast<std::uint32_t>(-3.5)), "0", "sat unsigned neg");
    check(std::to_string(num::saturating_cast<std::int32_t>(-3.9)), "-3", "sat trunc");
    check(fmt::plain(num::min_ignore_nan(nan, 2.0)), "2", "min ignore nan");
    check(fmt::plain(num::max_keep_nan(1.0, nan)), "NaN", "max keep nan");
    bool threw = false;
    try {
        num::checked_product({1u << 31, 1u << 31, 1u << 31}, "grid");
    } catch (const std::length_error& e) {
        threw = std::string(e.what()) == "grid is too large";
    }
    check(threw ? "threw" : "no", "threw", "checked_product overflow");
    threw = false;
    try {
        num::checked_alloc_count({1u << 20, 1u << 20}, 8);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    check(threw ? "threw" : "no", "threw", "check_alloc");

    std::printf("%d passed, %d failed\n", passes, failures);
    return failures ? 1 : 0;
}
