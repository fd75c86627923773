import math

import pytest

from quorvindel import constraints as c


def test_first_order_lag():
    s = c.PyControlSystem.first_order_lag(2.0)
    assert (s.order, s.num_inputs, s.num_outputs) == (1, 1, 1)
    assert (s.a_matrix, s.b_matrix, s.c_matrix, s.d_matrix, s.state) == ([-0.5], [0.5], [1.0], [0.0], [0.0])


def test_step_response():
    s = c.PyControlSystem.first_order_lag(1.0)
    s.state = [5.0]
    out = s.step_response(0.1, 3)
    assert out == pytest.approx([0.1, 0.19, 0.271])
    assert s.state == pytest.approx([0.271])
    assert s.step_response(0.1, 0) == [] and s.state == [0.0]


def test_step_response_matches_closed_form():
    s = c.PyControlSystem.first_order_lag(0.5)
    out = s.step_response(0.01, 50)
    assert out == pytest.approx([1 - (1 - 0.01 / 0.5) ** k for k in range(1, 51)])


def test_step_euler_inputs():
    s = c.PyControlSystem.first_order_lag(1.0)
    s.state = [1.0]
    assert s.step_euler([], 0.1) == [0.9] and s.state == [0.9]
    t = c.PyControlSystem.first_order_lag(1.0)
    assert t.step_euler([1.0, 99.0, 99.0], 0.1) == pytest.approx([0.1])


def test_two_state_system_with_feedthrough():
    # x' = [[0, 1], [-1, 0]] x + [[0], [1]] u, y = [x0 + u, x1]
    s = c.PyControlSystem.first_order_lag(1.0)
    s.order, s.num_inputs, s.num_outputs = 2, 1, 2
    s.a_matrix = [0.0, 1.0, -1.0, 0.0]
    s.b_matrix = [0.0, 1.0]
    s.c_matrix = [1.0, 0.0, 0.0, 1.0]
    s.d_matrix = [1.0, 0.0]
    s.state = [1.0, 0.0]
    y = s.step_euler([2.0], 0.5)
    # dx = [0, -1 + 2] -> x = [1, 0.5]; y = [1 + 2, 0.5]
    assert s.state == [1.0, 0.5] and y == [3.0, 0.5]


def test_frequency_gain():
    s = c.PyControlSystem.first_order_lag(0.2)
    assert s.frequency_gain(0.0) == 1.0
    assert s.frequency_gain(1 / (2 * math.pi * 0.2)) == pytest.approx(1 / math.sqrt(2))
    s.order = 2
    assert s.frequency_gain(10.0) == 1.0
    s.order = 1
    s.a_matrix = [0.5]
    assert s.frequency_gain(10.0) == 1.0


@pytest.mark.parametrize(
    "change, call, name",
    [
        ({"a_matrix": []}, ("step_euler", [1.0], 0.1), "a_matrix"),
        ({"b_matrix": []}, ("step_euler", [1.0], 0.1), "b_matrix"),
        ({"c_matrix": []}, ("step_euler", [1.0], 0.1), "c_matrix"),
        ({"d_matrix": []}, ("step_euler", [1.0], 0.1), "d_matrix"),
        ({"order": 2}, ("step_response", 0.1, 3), "a_matrix"),
        ({"state": [0.0, 0.0]}, ("step_euler", [], 0.1), "a_matrix"),
        ({"num_outputs": 3}, ("step_euler", [], 0.1), "c_matrix"),
        ({"a_matrix": []}, ("frequency_gain", 1.0), "a_matrix"),
        ({"b_matrix": []}, ("frequency_gain", 1.0), "b_matrix"),
    ],
)
def test_short_matrices_raise_before_any_change(change, call, name):
    s = c.PyControlSystem.first_order_lag(1.0)
    s.state = [0.5]
    for k, v in change.items():
        setattr(s, k, v)
    before = s.state
    with pytest.raises(ValueError, match=rf"^{name} is too short"):
        getattr(s, call[0])(*call[1:])
    assert s.state == before


def test_unused_inputs_need_no_matrix_entries():
    s = c.PyControlSystem.first_order_lag(1.0)
    s.state = [1.0]
    s.b_matrix = []
    s.d_matrix = []
    assert s.step_euler([], 0.5) == [0.5]


def test_step_response_needs_an_output():
    s = c.PyControlSystem.first_order_lag(1.0)
    s.num_outputs = 0
    s.state = [3.0]
    with pytest.raises(ValueError, match="num_outputs"):
        s.step_response(0.1, 2)
    assert s.state == [3.0]
    assert s.step_euler([1.0], 0.1) == []


@pytest.mark.parametrize("attr, value", [("order", 2**62), ("num_outputs", 2**62)])
def test_huge_dimensions_fail_cleanly(attr, value):
    s = c.PyControlSystem.first_order_lag(1.0)
    setattr(s, attr, value)
    with pytest.raises((ValueError, MemoryError)):
        s.step_response(0.1, 1)
    with pytest.raises((ValueError, MemoryError)):
        s.step_euler([1.0], 0.1)


def test_huge_step_count_fails_cleanly():
    s = c.PyControlSystem.first_order_lag(1.0)
    with pytest.raises(MemoryError):
        s.step_response(0.1, 2**62)
    assert s.state == [0.0]


def test_setters():
    s = c.PyControlSystem.first_order_lag(1.0)
    with pytest.raises(OverflowError):
        s.order = -1
    st = s.state
    st.append(1.0)
    assert s.state == [0.0]
