"""Recorded runs: line numbers as the code item shows the function, copies of the locals,
recursion depth, the step limit and the tracer left as it was."""
import functools
import sys

import pytest

import morvanta


def insertion_sort(a):
    for i in range(1, len(a)):
        key = a[i]
        j = i - 1
        while j >= 0 and a[j] > key:
            a[j + 1] = a[j]
            j -= 1
        a[j + 1] = key
    return a


def _logged(function):
    @functools.wraps(function)
    def wrapper(*args):
        return function(*args)
    return wrapper


@_logged
def factorial(n):
    if n <= 1:
        return 1
    return n * factorial(n - 1)


def test_steps_follow_the_lines_of_the_shown_source():
    data = [2, 1]
    run = morvanta.trace(insertion_sort, data)
    assert [(s.line, s.event) for s in run] == [
        (2, "line"), (3, "line"), (4, "line"), (5, "line"), (6, "line"), (7, "line"),
        (5, "line"), (8, "line"), (2, "line"), (9, "line"), (9, "return")]
    assert run.result == [1, 2] and data == [1, 2]
    # Each step holds the list as it was then, not the sorted list it became.
    assert [s.locals["a"] for s in run][4:7] == [[2, 1], [2, 2], [2, 2]]
    assert run[-1].result == [1, 2] and run[0].result is None
    code = morvanta.Explanation().code("code", insertion_sort)
    lines = code.source.splitlines()
    assert lines[run[4].line - 1].strip() == "a[j + 1] = a[j]" and lines[0].startswith("def ")


def test_recursive_calls_carry_their_depth_and_decorators_count_as_lines():
    run = morvanta.trace(factorial, 3)
    returns = [(s.depth, s.result) for s in run if s.event == "return"]
    assert returns == [(2, 1), (1, 2), (0, 6)] and run.result == 6
    shown = morvanta.Explanation().code("code", factorial).source.splitlines()
    assert shown[0] == "@_logged"
    assert {shown[s.line - 1].strip() for s in run if s.depth == 2} == {"if n <= 1:", "return 1"}


class Opaque:
    def __repr__(self):
        return "<opaque>"


def test_locals_are_copies_of_plain_data_and_reprs_of_the_rest():
    def build():
        nested = {"xs": [1, 2], "pair": (3, {4})}
        thing = Opaque()
        nested["xs"].append(nested)  # a cycle stays a cycle in the copy
        return nested, thing

    last = morvanta.trace(build)[-1].locals
    assert last["thing"] == "<opaque>"
    assert last["nested"]["pair"] == (3, {4}) and last["nested"]["xs"][2] is last["nested"]


def test_a_run_past_the_limit_stops_even_inside_a_catch_all():
    def forever():
        while True:
            try:
                pass
            except Exception:
                pass

    before = sys.gettrace()
    with pytest.raises(RuntimeError, match=r"ran past 50 steps, the limit — pass max_steps="):
        morvanta.trace(forever, max_steps=50)
    with pytest.raises(RuntimeError, match=r"past 10,000 steps"):
        morvanta.trace(forever)
    assert sys.gettrace() is before


@pytest.mark.parametrize("function, args, error, text", [
    (len, ([],), TypeError, "runs a Python function, not builtin_function_or_method"),
    (insertion_sort, (None,), TypeError, "NoneType"),  # the function's own error, unchanged
    (insertion_sort, ([1],), ValueError, "max_steps is a whole number"),
])
def test_refusals_and_errors_of_the_function(function, args, error, text):
    before = sys.gettrace()
    extra = {"max_steps": 0} if error is ValueError else {}
    with pytest.raises(error, match=text):
        morvanta.trace(function, *args, **extra)
    assert sys.gettrace() is before
