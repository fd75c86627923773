// Long calls stay interruptible: Ctrl-C ends them with KeyboardInterrupt
// instead of leaving the caller waiting. Two kinds of loop poll for it:
// - binding loops of whole steps (`run`, `run_steps`) use repeat_interruptible,
//   which runs Python's signal handlers between two steps, where the object is
//   whole and the loop holds nothing of it;
// - loops inside the core call quorvindel::poll_interrupt (common/interrupt.hpp).
//   There the object may be mid-call, so the probe installed here only takes a
//   pending Ctrl-C without running any Python code; once the core has unwound,
//   the error translator runs the SIGINT handler (set_interrupted_error).
#pragma once

#include <cstdint>

#include "bindings/common/bindings.hpp"
#include "common/interrupt.hpp"

namespace quorvindel::py {

template <class Step>
void repeat_interruptible(std::uint64_t count, Step&& step) {
    for (std::uint64_t i = 0; i < count; ++i) {
        step();
        if (PyErr_CheckSignals() != 0) throw nb::python_error();
    }
}

// True when Ctrl-C arrived since the last look; takes it. Only atomics: no
// handler runs. Every call into the module holds the interpreter lock.
inline bool take_pending_ctrl_c() noexcept { return PyOS_InterruptOccurred() != 0; }

inline void install_interrupt_probe() { quorvindel::set_interrupt_probe(&take_pending_ctrl_c); }

// The Python error of a core loop ended by Interrupted: the probe took the
// SIGINT, so it is raised again and Python's handler runs now (by default it
// raises KeyboardInterrupt). A handler that raises nothing still leaves the
// call unfinished, which KeyboardInterrupt then reports.
inline void set_interrupted_error() {
    PyErr_SetInterrupt();
    if (PyErr_CheckSignals() == 0) PyErr_SetNone(PyExc_KeyboardInterrupt);
}

}  // namespace quorvindel::py
