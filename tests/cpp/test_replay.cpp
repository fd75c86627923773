// Event bus paths the Python face cannot reach (publishing, listeners, the
// event texts) and the snapshot hash constants.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "check.hpp"
#include "core/replay/event_bus.hpp"
#include "core/replay/rollback.hpp"

using namespace quorvindel::replay;

using namespace qvtest;

// Each row pairs an event with its expected kind name and text. The rows cover the largest 64-bit
// body id, 1.005 shown as 1.00, negative zero and a NaN dt.
static void event_texts() {
    const struct {
        PhysicsEvent event;
        const char* kind;
        const char* text;
    } rows[] = {
        {CollisionBegin{3, 7, {1, 2, 3}, 0.01}, "CollisionBegin", "CollisionBegin(3\u21947, depth=0.0100m)"},
        {CollisionEnd{3, 7}, "CollisionEnd", "CollisionEnd(3\u21947)"},
        {BodySleep{4}, "BodySleep", "BodySleep(body=4)"},
        {BodyWake{18446744073709551615ULL}, "BodyWake", "BodyWake(body=18446744073709551615)"},
        {ConstraintBreak{2, 1.005}, "ConstraintBreak", "ConstraintBreak(id=2, impulse=1.00N\u00b7s)"},
        {BodyEnterRegion{1, 9}, "BodyEnterRegion", "BodyEnterRegion(body=1, region=9)"},
        {BodyLeaveRegion{1, 9}, "BodyLeaveRegion", "BodyLeaveRegion(body=1, region=9)"},
        {StepCompleted{10, 0.5, 1.0 / 60}, "StepCompleted", "StepCompleted(step=10, t=0.5000s, dt=0.016667s)"},
        {StepCompleted{0, -0.0, NAN}, "StepCompleted", "StepCompleted(step=0, t=-0.0000s, dt=NaNs)"},
        {UserDefined{5, std::vector<std::uint8_t>(12)}, "UserDefined", "UserDefined(id=5, 12B)"},
    };
    // describe and kind_name are both checked for each row.
    for (const auto& row : rows) {
        check_eq(describe(row.event), row.text, "text");
        check_eq(std::string(kind_name(row.event)), row.kind, "kind name");
    }
}

// Three listeners record their index with each text, so the order of calls shows how flush nests
// events and listeners.
static void flush_order_and_counts() {
    EventBus bus;
    std::vector<std::string> calls;
    for (int l = 0; l < 3; ++l)
        bus.subscribe([&calls, l](const PhysicsEvent& e) { calls.push_back(std::to_string(l) + ":" + describe(e)); });
    // Flushing an empty queue must call no listener and count nothing.
    bus.flush();
    check(bus.total_dispatched() == 0 && calls.empty(), "flush of an empty queue calls nobody");

    bus.publish(BodySleep{1});
    bus.publish(BodyWake{2});
    check(bus.pending_count() == 2 && bus.total_published() == 2, "publish queues and counts");
    // pending_kind_names is checked not to consume the queue: two events are still pending
    // afterwards.
    const std::vector<std::string> names = bus.pending_kind_names();
    check(names == std::vector<std::string>{"BodySleep", "BodyWake"} && bus.pending_count() == 2,
          "kind names leave the queue alone");

    bus.flush();
    const std::vector<std::string> want = {
        "0:BodySleep(body=1)", "1:BodySleep(body=1)", "2:BodySleep(body=1)",
        "0:BodyWake(body=2)",  "1:BodyWake(body=2)",  "2:BodyWake(body=2)",
    };
    check(calls == want, "flush: events outer, listeners inner");
    // Two events times three listeners gives 6 dispatches.
    check(bus.total_dispatched() == 6 && bus.pending_count() == 0, "flush adds events x listeners");

    bus.publish(CollisionEnd{1, 2});
    bus.publish(UserDefined{1, {}});
    // drain_as_strings empties the queue into texts. Publication still counts it (4 total), but no
    // listener runs.
    const std::vector<std::string> drained = bus.drain_as_strings();
    check(drained == std::vector<std::string>{"CollisionEnd(1\u21942)", "UserDefined(id=1, 0B)"}, "drain texts");
    check(bus.pending_count() == 0 && bus.total_published() == 4 && bus.total_dispatched() == 6 && calls.size() == 6,
          "drain calls no listener and keeps the counters");
    check(bus.drain_as_strings().empty(), "second drain is empty");

    bus.publish(BodySleep{3});
    // clear drops the pending event, yet total_published already counted it, giving 5, and nothing
    // is dispatched.
    bus.clear();
    bus.flush();
    check(bus.pending_count() == 0 && bus.total_dispatched() == 6 && bus.total_published() == 5,
          "clear drops events without dispatching");

    // A bus with no listeners still empties its queue on flush but dispatches nothing.
    EventBus silent;
    silent.publish(BodySleep{1});
    silent.flush();
    check(silent.pending_count() == 0 && silent.total_dispatched() == 0, "flush without listeners drops events");
}

// Fixed expected hash values for three short inputs; the empty input must give the starting
// constant unchanged.
static void hash_constants() {
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    const std::uint8_t zero[] = {0};
    check(snapshot_hash(abc) == 11906201621337202805ULL, "hash of abc");
    check(snapshot_hash(zero) == 4129738254811041141ULL, "hash of one zero byte");
    check(snapshot_hash({}) == 14695981039346656037ULL, "hash of nothing is the offset basis");
}

int main() {
    event_texts();
    flush_order_and_counts();
    hash_constants();
    return report();
}
