import threading

import pytest

from quorvindel import EventBus

METHODS = [
    "pending_count", "listener_count", "total_published", "total_dispatched",
    "drain_as_strings", "pending_kind_names", "clear", "flush",
]


def test_fresh_bus():
    bus = EventBus()
    assert [bus.pending_count(), bus.listener_count(), bus.total_published(), bus.total_dispatched()] == [0, 0, 0, 0]
    assert bus.drain_as_strings() == [] and bus.pending_kind_names() == []
    assert bus.flush() is None and bus.clear() is None
    assert bus.drain_as_strings() == []
    assert bus.__doc__.startswith(
        "Physics event bus for publish/subscribe patterns.\n\nEvents are buffered and dispatched in batch during `flush()`."
    )


@pytest.mark.parametrize("method", METHODS)
def test_other_threads_are_refused(method):
    bus = EventBus()
    caught = []

    def call():
        try:
            getattr(bus, method)()
        except Exception as e:  # reported to the main thread below
            caught.append(e)

    worker = threading.Thread(target=call)
    worker.start()
    worker.join()
    assert len(caught) == 1 and type(caught[0]) is RuntimeError
    assert str(caught[0]) == "quorvindel::event_bus_api::PyEventBus is unsendable, but sent to another thread"
    getattr(bus, method)()  # the creating thread still may


def test_a_bus_created_in_another_thread_belongs_to_it():
    made = []
    worker = threading.Thread(target=lambda: made.append((EventBus(), EventBus().pending_count())))
    worker.start()
    worker.join()
    bus, count_there = made[0]
    assert count_there == 0
    with pytest.raises(RuntimeError, match="unsendable"):
        bus.pending_count()
