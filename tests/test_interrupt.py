"""Ctrl-C during a long call: KeyboardInterrupt arrives within a fraction of a
second, and the object is left whole and usable. Each case runs in a child
process (interrupt_cases.py) that gets a real SIGINT while the call runs; a
call that ignores it would run for tens of seconds, and the child is killed
after a few."""
import importlib.util
import os
import selectors
import signal
import subprocess
import sys
import time

import pytest

SETUP_LIMIT = 60.0  # seconds for a child to build its inputs
STOP_LIMIT = 5.0  # seconds from SIGINT to the child's exit
# Seconds from the start of the call to KeyboardInterrupt. Under the sanitizer
# build everything runs several times slower: the fem case alone spends about
# 0.7 s there assembling its matrix before the first poll, and a loaded machine
# would push it past a release build's limit.
PROMPT = 4.0 if "libasan" in os.environ.get("LD_PRELOAD", "") else 1.0

CASES_FILE = os.path.join(os.path.dirname(__file__), "interrupt_cases.py")
_spec = importlib.util.spec_from_file_location("interrupt_cases", CASES_FILE)
cases = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(cases)


def read_line(proc, timeout):
    with selectors.DefaultSelector() as sel:
        sel.register(proc.stdout, selectors.EVENT_READ)
        if not sel.select(timeout):
            return None
    return proc.stdout.readline()


def interrupt(name, handler="default"):
    """Runs a case, sends SIGINT once the call runs; returns the child's report."""
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    # The child starts with SIGINT ignored, as a background job of a
    # non-interactive shell does, and must install its handler itself.
    proc = subprocess.Popen([sys.executable, CASES_FILE, name, handler], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=env,
                            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
    try:
        line = read_line(proc, SETUP_LIMIT)
        assert line == "go\n", proc.stderr.read() if line is not None else "setup too slow"
        time.sleep(0.05)
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=STOP_LIMIT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        pytest.fail(f"Ctrl-C left the call running for more than {STOP_LIMIT} s")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.communicate()
    assert proc.returncode == 0, err[-3000:]
    raised, seconds, handler_calls = out.split()
    assert float(seconds) < PROMPT
    return raised, int(handler_calls)


@pytest.mark.parametrize("name", sorted(cases.CASES))
def test_ctrl_c_ends_a_long_call(name):
    assert interrupt(name) == ("KeyboardInterrupt", 0)


# A loop inside the native code takes the SIGINT without running Python code
# and runs the handler once it has unwound: the handler's exception, or
# KeyboardInterrupt when the handler raises none (the call is unfinished).
# The binding loops of whole steps (run) run the handler between two steps:
# one that raises nothing lets the run go on.
@pytest.mark.parametrize(
    "name, handler, expected",
    [
        ("world_step_substeps", "raises", ("FromHandler", 1)),
        ("world_step_substeps", "returns", ("KeyboardInterrupt", 1)),
        ("md_run", "raises", ("FromHandler", 1)),
    ],
)
def test_sigint_handler_runs_once(name, handler, expected):
    assert interrupt(name, handler) == expected
