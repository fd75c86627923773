// EventBus: the consuming side of the physics event bus, bound to the thread
// that created it.
#include <stdexcept>
#include <thread>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/replay/event_bus.hpp"

namespace quorvindel::py {

namespace {

// The bus may come to hold listener callbacks that belong to one thread, so
// every call checks the caller's thread before touching the bus.
struct PyEventBus {
    // Holds the bus by value; it is reachable only through get().
    replay::EventBus bus;
    // The default member initializer runs in the constructor, so owner records the thread that
    // created the object.
    std::thread::id owner = std::this_thread::get_id();

    // Every bound method calls get() first, so a call from any other thread throws before the bus
    // is read or changed.
    replay::EventBus& get() {
        // Thread ids are compared for equality only. The std::runtime_error reaches Python as a
        // RuntimeError.
        if (std::this_thread::get_id() != owner)
            throw std::runtime_error("quorvindel::event_bus_api::PyEventBus is unsendable, but sent to another thread");
        return bus;
    }
};

}  // namespace

// Registers EventBus with a default constructor and methods that each go through get(). The two
// count methods cast their results to std::uint64_t.
void register_event_bus(nb::module_& m) {
    add_class<PyEventBus>(m, "EventBus",
                          "Physics event bus for publish/subscribe patterns.\n\n"
                          "Events are buffered and dispatched in batch during `flush()`.\n\n"
                          "Not thread-safe (unsendable): the bus stores listener callbacks that may not be shared "
                          "between threads, so it may only be used from the thread that created it.")
        .def(nb::init<>())
        .def(
            "pending_count", [](PyEventBus& b) { return static_cast<std::uint64_t>(b.get().pending_count()); },
            "Number of pending (unflushed) events.")
        .def(
            "listener_count", [](PyEventBus& b) { return static_cast<std::uint64_t>(b.get().listener_count()); },
            "Number of registered listeners.")
        .def(
            "total_published", [](PyEventBus& b) { return b.get().total_published(); },
            "Total number of events ever published.")
        .def(
            "total_dispatched", [](PyEventBus& b) { return b.get().total_dispatched(); },
            "Total number of events dispatched to listeners.")
        .def(
            "drain_as_strings", [](PyEventBus& b) { return b.get().drain_as_strings(); },
            "Drain and return all pending events as a list of description strings.\n\n"
            "Each string is the `Display` representation of the event.\nThe internal queue is cleared.")
        .def(
            "pending_kind_names", [](PyEventBus& b) { return b.get().pending_kind_names(); },
            "Return the kind names of all pending events without consuming them.")
        .def(
            "clear", [](PyEventBus& b) { b.get().clear(); }, "Clear all pending events without dispatching them.")
        .def("flush", [](PyEventBus& b) { b.get().flush(); }, "Flush all pending events to registered listeners.");
}

}  // namespace quorvindel::py
