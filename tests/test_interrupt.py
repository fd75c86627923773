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

CASES_FILE = os.path.join(os.path.dirname(__file__), "interrupt_cases.py")
_spec = importlib.util.spec_from_file_location("interrupt_cases", CASES_FILE)
cases = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(cases)
SETUP_LIMIT = 60.0  # seconds for a child to build its inputs
STOP_LIMIT = 5.0  # seconds from SIGINT to the child's exit
PROMPT = 1.0  # seconds from the start of the call to KeyboardInterrupt


def read_line(proc, timeout):
    with selectors.DefaultSelector() as sel:
        sel.register(proc.stdout, selectors.EVENT_READ)
        if not sel.select(timeout):
            return None
    return proc.stdout.readline()


@pytest.mark.parametrize("name", sorted(cases.CASES))
def test_ctrl_c_ends_a_long_call(name):
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    proc = subprocess.Popen([sys.executable, CASES_FILE, name], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env=env)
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
    word, seconds = out.split()
    assert word == "interrupted"
    assert float(seconds) < PROMPT
