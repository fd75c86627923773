// The interrupt poll: how often the budget lets it consult the probe, what it
// throws, and the work estimate that cannot overflow.
#include <cstdint>
#include <string>

#include "check.hpp"
#include "common/interrupt.hpp"

using namespace qvtest;
using quorvindel::kInterruptBudget;

namespace {

int probes = 0;
bool answer = false;

bool counting_probe() noexcept {
    ++probes;
    return answer;
}

// Polls until the probe runs (at most `limit` polls); returns how many it took,
// or 0 when it never ran.
std::uint64_t polls_until_probe(std::uint64_t work, std::uint64_t limit) {
    const int before = probes;
    for (std::uint64_t i = 1; i <= limit; ++i) {
        quorvindel::poll_interrupt(work);
        if (probes != before) return i;
    }
    return 0;
}

// Starts every case on a full budget: one poll that certainly probes.
void refill() { quorvindel::poll_interrupt(UINT64_MAX); }

void budget_decides_when_the_probe_runs() {
    quorvindel::set_interrupt_probe(&counting_probe);
    answer = false;
    const struct {
        std::uint64_t work, expected;
        const char* name;
    } rows[] = {
        {1, kInterruptBudget, "unit work: once per budget"},
        {kInterruptBudget / 4, 4, "a quarter of the budget"},
        {kInterruptBudget / 4 + 1, 4, "just over a quarter"},
        {kInterruptBudget - 1, 2, "just under the budget"},
        {kInterruptBudget, 1, "the whole budget: every poll"},
        {UINT64_MAX, 1, "the largest work: every poll"},
        {0, 0, "no work never probes"},
    };
    for (const auto& row : rows) {
        refill();
        check(polls_until_probe(row.work, 2 * kInterruptBudget) == row.expected, row.name);
    }
    // After a probe the budget is full again.
    refill();
    check(polls_until_probe(kInterruptBudget / 2, 10) == 2, "budget refilled after a probe");
}

void probe_answer_decides_the_throw() {
    quorvindel::set_interrupt_probe(&counting_probe);
    const struct {
        bool answer;
        bool throws;
        const char* name;
    } rows[] = {{false, false, "no interrupt pending"}, {true, true, "interrupt pending"}};
    for (const auto& row : rows) {
        answer = row.answer;
        bool thrown = false;
        try {
            quorvindel::poll_interrupt(UINT64_MAX);
        } catch (const quorvindel::Interrupted& e) {
            thrown = std::string(e.what()) == "interrupted";
        }
        check(thrown == row.throws, row.name);
    }
    // Without a probe (a program that never installs one) nothing throws.
    quorvindel::set_interrupt_probe(nullptr);
    answer = true;
    const int before = probes;
    bool thrown = false;
    try {
        for (int i = 0; i < 4; ++i) quorvindel::poll_interrupt(UINT64_MAX);
    } catch (const quorvindel::Interrupted&) {
        thrown = true;
    }
    check(!thrown && probes == before, "no probe installed: never interrupted");
    answer = false;
}

// A loop of whole iterations ends at the poll: the iterations before it are
// all done, none after it has started.
void loop_stops_between_iterations() {
    quorvindel::set_interrupt_probe(&counting_probe);
    answer = false;
    refill();
    const int base = probes;
    std::uint64_t started = 0, finished = 0;
    try {
        for (std::uint64_t i = 0; i < 10 * kInterruptBudget; ++i) {
            quorvindel::poll_interrupt(1000);
            if (probes - base >= 3) answer = true;  // pending from the third probe on
            ++started;
            ++finished;
        }
    } catch (const quorvindel::Interrupted&) {
    }
    answer = false;
    check(started == finished, "no iteration left half done");
    // Probes at polls 66, 132, 198 (65536 / 1000 rounds up); the third sets
    // the answer, the fourth (poll 264) throws before its iteration.
    check(finished == 263, "stopped at the first probe after the interrupt: " + std::to_string(finished));
}

void work_product_saturates() {
    using quorvindel::work_product;
    const struct {
        std::uint64_t a, b, expected;
        const char* name;
    } rows[] = {
        {3, 4, 12, "small: exact"},
        {255, 256, 65280, "just below the budget: exact"},
        {kInterruptBudget, 1, kInterruptBudget, "one factor at the budget"},
        {UINT64_MAX, UINT64_MAX, kInterruptBudget * kInterruptBudget, "largest factors: no overflow"},
        {0, UINT64_MAX, 0, "a zero factor"},
    };
    for (const auto& row : rows) check(work_product(row.a, row.b) == row.expected, row.name);
    // Whenever a * b reaches the budget, so does the estimate.
    const std::uint64_t big[] = {1, 2, 255, 256, 257, 65535, 65536, 65537, UINT64_MAX / 3};
    bool agrees = true;
    for (std::uint64_t a : big)
        for (std::uint64_t b : big) {
            const bool exact_reaches = a >= kInterruptBudget || b >= kInterruptBudget || a * b >= kInterruptBudget;
            agrees = agrees && ((work_product(a, b) >= kInterruptBudget) == exact_reaches);
        }
    check(agrees, "estimate reaches the budget exactly when the product does");
}

}  // namespace

int main() {
    budget_decides_when_the_probe_runs();
    probe_answer_decides_the_throw();
    loop_stops_between_iterations();
    work_product_saturates();
    return report();
}
