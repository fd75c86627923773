// Long loops whose count the caller chooses stay interruptible: between two
// whole iterations they call poll_interrupt(), which ends the loop by throwing
// Interrupted once the embedding program reports a pending interrupt (Ctrl-C).
//
// The core knows nothing of Python: the embedder installs a probe, a function
// that says whether an interrupt is pending, and turns Interrupted into its own
// error once the stack has unwound. The probe must not run foreign code (no
// signal handlers, no callbacks): the loop that polls may hold references into
// the object it works on, and that object may be mid-operation.
//
// Polls are cheap: each one subtracts the iteration's work from a shared
// budget, and only an exhausted budget consults the probe. `work` is a rough
// count of the element operations the iteration does (cells, pairs,
// particles); overstating it only makes the probe run more often.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

namespace quorvindel {

// A loop ended early on an interrupt. Everything the loop finished before the
// poll stays done; what each call leaves behind is stated at its loop.
struct Interrupted : std::exception {
    const char* what() const noexcept override;
};

// Returns true when an interrupt is pending. Called with whatever the
// embedder needs held (for Python: the interpreter lock, which no call here
// releases).
using InterruptProbe = bool (*)() noexcept;

// Installs the probe (nullptr: loops are never interrupted, as in programs
// that never install one).
void set_interrupt_probe(InterruptProbe probe) noexcept;

// Work between two probes: at a few nanoseconds per element operation, well
// under a millisecond, and the probe's own cost stays far below 0.1 %.
inline constexpr std::uint64_t kInterruptBudget = std::uint64_t{1} << 16;

// The work of an iteration of a × b element operations, for the budget:
// exact below it and at least the whole budget otherwise, never overflowing.
inline constexpr std::uint64_t work_product(std::uint64_t a, std::uint64_t b) {
    return (a < kInterruptBudget ? a : kInterruptBudget) * (b < kInterruptBudget ? b : kInterruptBudget);
}

namespace detail {
// Work left before the next probe. Relaxed loads and stores, never a
// read-modify-write: two threads racing here only shift the next probe.
inline std::atomic<std::uint64_t> interrupt_budget{kInterruptBudget};
// Refills the budget and consults the probe; throws Interrupted on a yes.
void probe_interrupt();
}  // namespace detail

// Called between two whole iterations of a loop whose count the caller sets.
inline void poll_interrupt(std::uint64_t work = 1) {
    const std::uint64_t left = detail::interrupt_budget.load(std::memory_order_relaxed);
    if (work < left) {
        detail::interrupt_budget.store(left - work, std::memory_order_relaxed);
        return;
    }
    detail::probe_interrupt();
}

}  // namespace quorvindel
