/*
 * Works out the SIMD level the kernels run at. It detects what the processor supports, matches the
 * QUORVINDEL_SIMD value against the level names, and caches the outcome on the first simd_level()
 * call. choose_simd_level takes both inputs as arguments, so any request and supported level can
 * be tried directly. level_from_environment adds the environment read and the note on standard
 * error.
 */
#include "common/cpu_dispatch.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace quorvindel::cpu {

// Baseline breaks out to the shared return, so any value outside the listed cases also reads
// "baseline".
const char* simd_level_name(SimdLevel level) noexcept {
    switch (level) {
        case SimdLevel::Avx512: return "avx512";
        case SimdLevel::Avx2: return "avx2";
        case SimdLevel::Baseline: break;
    }
    return "baseline";
}

SimdLevel supported_simd_level() noexcept {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The checks include the operating system's support for the wider
    // register state. Every AVX-512 version may also use AVX2.
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2");
    // Avx512 needs both avx2 and avx512f; any other x86-64 build without AVX2 falls through to
    // Baseline.
    if (avx2 && __builtin_cpu_supports("avx512f")) return SimdLevel::Avx512;
    if (avx2) return SimdLevel::Avx2;
#endif
    return SimdLevel::Baseline;
}

SimdChoice choose_simd_level(const char* request, SimdLevel supported) noexcept {
    if (request == nullptr || *request == '\0') return {supported, SimdRequest::Honoured};
    // Names are compared exactly and case-sensitively. For example, "avx512" on an Avx2 machine
    // gives {Avx2, Unsupported}, and "AVX2" gives {supported, Unrecognised}.
    for (SimdLevel level : {SimdLevel::Baseline, SimdLevel::Avx2, SimdLevel::Avx512}) {
        if (std::strcmp(request, simd_level_name(level)) != 0) continue;
        // Compares by enumerator order: Baseline < Avx2 < Avx512.
        if (level > supported) return {supported, SimdRequest::Unsupported};
        return {level, SimdRequest::Honoured};
    }
    return {supported, SimdRequest::Unrecognised};
}

namespace {

SimdLevel level_from_environment() noexcept {
    const char* request = std::getenv(kSimdVariable);
    const SimdChoice choice = choose_simd_level(request, supported_simd_level());
    if (choice.request == SimdRequest::Unrecognised)
        std::fprintf(stderr, "quorvindel: ignoring %s=%s (expected baseline, avx2 or avx512); using %s\n",
                     kSimdVariable, request, simd_level_name(choice.level));
    else if (choice.request == SimdRequest::Unsupported)
        std::fprintf(stderr, "quorvindel: %s=%s is not supported by this processor; using %s\n", kSimdVariable, request,
                     simd_level_name(choice.level));
    return choice.level;
}

}  // namespace

SimdLevel simd_level() noexcept {
    // A function-local static is initialised once, even under concurrent first calls, so the
    // variable is read and the note written at most once per process.
    static const SimdLevel level = level_from_environment();
    return level;
}

}  // namespace quorvindel::cpu
