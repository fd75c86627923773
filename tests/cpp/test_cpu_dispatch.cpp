// The SIMD level: how the override is read, the level the process keeps, and
// which kernel version pick() hands out. CI runs this program once per level
// the machine supports, with the override set, so a level that the variable
// asks for and the processor has is the level the kernels get.
#include <cstdlib>
#include <string>

#include "check.hpp"
#include "common/cpu_dispatch.hpp"

using namespace qvtest;
using quorvindel::cpu::SimdLevel;
using quorvindel::cpu::SimdRequest;

namespace {

// Tests the SIMD dispatch in three parts. The first checks how choose_simd_level reads a request
// string against a supported level. The second checks that the process-wide level equals that
// choice for the process's own environment and stays fixed once read. The third checks which
// kernel version pick returns at that level. The second and third parts read the same fixed level,
// and name turns levels into text so failing checks print readably.
std::string name(SimdLevel level) { return quorvindel::cpu::simd_level_name(level); }

// In the table, an unset or empty request keeps the supported level. An exact lowercase name is
// honoured at or below the supported level. Above it, the result is capped to the supported level
// and marked Unsupported, so "avx2" on Baseline gives Baseline. Any other text, whether different
// case, a trailing space or an unknown name, is Unrecognised and keeps the supported level.
void requests_are_parsed_and_capped() {
    const SimdLevel B = SimdLevel::Baseline, A2 = SimdLevel::Avx2, A5 = SimdLevel::Avx512;
    const SimdRequest ok = SimdRequest::Honoured, bad = SimdRequest::Unrecognised, capped = SimdRequest::Unsupported;
    const struct {
        const char* request;
        SimdLevel supported, level;
        SimdRequest how;
    } rows[] = {
        {nullptr, A5, A5, ok},  {nullptr, B, B, ok},        {"", A2, A2, ok},         {"baseline", A5, B, ok},
        {"baseline", B, B, ok}, {"avx2", A5, A2, ok},       {"avx2", A2, A2, ok},     {"avx2", B, B, capped},
        {"avx512", A5, A5, ok}, {"avx512", A2, A2, capped}, {"avx512", B, B, capped}, {"AVX2", A5, A5, bad},
        {"avx2 ", A5, A5, bad}, {"sse2", A2, A2, bad},      {"avx", A5, A5, bad},     {"avx512f", A5, A5, bad},
        {"native", B, B, bad},
    };
    for (const auto& row : rows) {
        const auto got = quorvindel::cpu::choose_simd_level(row.request, row.supported);
        const std::string what =
            std::string("request '") + (row.request ? row.request : "(unset)") + "' on " + name(row.supported);
        check_eq(name(got.level), name(row.level), what + ": level");
        check(got.request == row.how, what + ": how the request was taken");
    }
    // With Avx512 supported, every level's own name must select that same level, so the names and
    // the parser agree.
    for (SimdLevel level : {B, A2, A5}) {
        const auto got = quorvindel::cpu::choose_simd_level(name(level).c_str(), A5);
        check(got.level == level && got.request == ok, "name of " + name(level) + " selects it");
    }
}

void process_keeps_the_level_of_its_environment() {
    const char* request = std::getenv(quorvindel::cpu::kSimdVariable);
    const SimdLevel supported = quorvindel::cpu::supported_simd_level();
    const SimdLevel level = quorvindel::cpu::simd_level();
    std::printf("supported %s, running %s (%s=%s)\n", name(supported).c_str(), name(level).c_str(),
                quorvindel::cpu::kSimdVariable, request ? request : "");
    check_eq(name(level), name(quorvindel::cpu::choose_simd_level(request, supported).level),
             "the running level follows the variable");
    // This comparison relies on the enum ordering Baseline below Avx2 below Avx512.
    check(level <= supported, "never above what the processor supports");
    // Read once: a later change of the variable does not switch kernels that
    // already chose their version.
    const SimdLevel other = level == SimdLevel::Baseline ? supported : SimdLevel::Baseline;
    // Switching to a level different from the running one, where the processor allows, makes a
    // re-read detectable.
    setenv(quorvindel::cpu::kSimdVariable, name(other).c_str(), 1);
    check_eq(name(quorvindel::cpu::simd_level()), name(level), "the level is decided once");
}

int version_baseline() { return 0; }
int version_avx2() { return 2; }
int version_avx512() { return 5; }

void pick_hands_out_the_highest_version_allowed() {
    using Fn = int (*)();
    const SimdLevel level = quorvindel::cpu::simd_level();
    // The row expectations treat Baseline, Avx2 and Avx512 as 0, 1 and 2. At Avx2 (l == 1) with no
    // AVX2 version, pick must return the baseline (0), not the AVX-512 one, because it never goes
    // above the running level.
    const int l = static_cast<int>(level);
    const struct {
        Fn avx2, avx512;
        int want;
        const char* what;
    } rows[] = {
        {version_avx2, version_avx512,
         l == 2   ? 5
         : l == 1 ? 2
                  : 0,
         "all three versions"},
        {nullptr, version_avx512, l == 2 ? 5 : 0, "no AVX2 version"},
        {version_avx2, nullptr, l >= 1 ? 2 : 0, "no AVX-512 version"},
        {nullptr, nullptr, 0, "baseline only"},
    };
    for (const auto& row : rows)
        check(quorvindel::cpu::pick<Fn>(version_baseline, row.avx2, row.avx512)() == row.want,
              std::string(row.what) + " at " + name(level));
}

}  // namespace

int main() {
    requests_are_parsed_and_capped();
    process_keeps_the_level_of_its_environment();
    pick_hands_out_the_highest_version_allowed();
    return report();
}
