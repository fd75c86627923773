// The small check harness of the C++ test programs: count, report failures,
// end with the "N passed, M failed" line and a non-zero exit on failure.
#pragma once

#include <cstdio>
#include <string>

namespace qvtest {

inline int failures = 0;
inline int passes = 0;

inline void check(bool ok, const std::string& what) {
    if (ok) {
        ++passes;
    } else {
        ++failures;
        std::printf("FAIL %s\n", what.c_str());
    }
}

inline void check_eq(const std::string& got, const std::string& want, const std::string& what) {
    check(got == want, what + ": got \"" + got + "\", want \"" + want + "\"");
}

inline int report() {
    std::printf("%d passed, %d failed\n", passes, failures);
    return failures ? 1 : 0;
}

}  // namespace qvtest
