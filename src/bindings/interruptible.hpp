// Repeated steps that stay interruptible: Ctrl-C between two steps ends a
// long run with KeyboardInterrupt instead of leaving the caller waiting.
#pragma once

#include <cstdint>

#include "bindings/convert.hpp"

namespace quorvindel::py {

template <class Step>
void repeat_interruptible(std::uint64_t count, Step&& step) {
    for (std::uint64_t i = 0; i < count; ++i) {
        step();
        if (PyErr_CheckSignals() != 0) throw nb::python_error();
    }
}

}  // namespace quorvindel::py
