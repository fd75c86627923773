/*
 * Keeps the installed probe and the slow path of poll_interrupt.
 */
#include "common/interrupt.hpp"

namespace quorvindel {

namespace {
std::atomic<InterruptProbe> installed_probe{nullptr};
}  // namespace

const char* Interrupted::what() const noexcept { return "interrupted"; }

void set_interrupt_probe(InterruptProbe probe) noexcept { installed_probe.store(probe, std::memory_order_relaxed); }

namespace detail {

void probe_interrupt() {
    // The budget is refilled before the probe runs, so after Interrupted the next loop starts with
    // a full budget.
    interrupt_budget.store(kInterruptBudget, std::memory_order_relaxed);
    const InterruptProbe probe = installed_probe.load(std::memory_order_relaxed);
    if (probe != nullptr && probe()) throw Interrupted();
}

}  // namespace detail

}  // namespace quorvindel
