"""A recorded run: the author's own function run once under `sys.settrace`, its steps kept with
line numbers as `Explanation.code` shows that function, so an explanation can follow the run
instead of re-enacting it by hand.
"""
from __future__ import annotations

import inspect
import sys
from dataclasses import dataclass
from types import CodeType, FrameType
from typing import Any, Callable, Iterator, Sequence

from .blame import where

MAX_STEPS = 10_000
"""How many steps `trace` records before it calls the run too long."""

# Values kept as they are; containers of them are copied, anything else becomes its repr.
_PLAIN = (type(None), bool, int, float, complex, str, bytes)


def snapshot(value: Any, _seen: dict[int, Any] | None = None) -> Any:
    """A copy of `value` that later changes to the original cannot reach: lists, dicts, tuples
    and sets copied all the way down, numbers and strings as they are, other objects as their
    repr (a live object could change, or not copy at all).

    >>> snapshot([1, {"a": (2, object)}])
    [1, {'a': (2, "<class 'object'>")}]
    """
    if isinstance(value, _PLAIN):
        return value
    seen = {} if _seen is None else _seen
    if id(value) in seen:  # a container holding itself: the copy holds its copy
        return seen[id(value)]
    if isinstance(value, list):
        copy: list[Any] = []
        seen[id(value)] = copy
        copy.extend(snapshot(v, seen) for v in value)
        return copy
    if isinstance(value, dict):
        table: dict[Any, Any] = {}
        seen[id(value)] = table
        table.update((snapshot(k, seen), snapshot(v, seen)) for k, v in value.items())
        return table
    if isinstance(value, tuple):
        return tuple(snapshot(v, seen) for v in value)
    if isinstance(value, (set, frozenset)):
        return type(value)(snapshot(v, seen) for v in value)
    return repr(value)


@dataclass(frozen=True)
class Step:
    """One moment of a recorded run.

    ``line`` counts from 1 at the first line of the function's source, as
    ``ex.code(name, function)`` shows it; ``event`` is "line" (the line is about to run, the
    locals are as it finds them) or "return" (the call is returning ``result``); ``depth`` is
    0 for the traced call and one more per recursive call inside it.
    """

    line: int
    event: str
    locals: dict[str, Any]
    depth: int = 0
    result: Any = None


class Trace(Sequence[Step]):
    """The steps of one run, in order, and what the function returned (``result``)."""

    def __init__(self, function: str, steps: list[Step], result: Any) -> None:
        self._function = function
        self._steps = steps
        self.result = result

    def __repr__(self) -> str:
        return f"Trace({self._function}, {len(self._steps)} steps, result={self.result!r})"

    def __len__(self) -> int:
        return len(self._steps)

    def __getitem__(self, index):  # type: ignore[override]
        return self._steps[index]

    def __iter__(self) -> Iterator[Step]:
        return iter(self._steps)


class _TooLong(BaseException):
    """Stops the traced function; a BaseException so that its own ``except Exception``
    cannot swallow it."""


def _code_of(function: Callable[..., Any]) -> CodeType:
    target = inspect.unwrap(getattr(function, "__func__", function))
    code = getattr(target, "__code__", None)
    if not isinstance(code, CodeType):
        raise TypeError(f"trace() runs a Python function, not {type(function).__name__} — "
                        "built-in and C functions have no lines to follow")
    if code.co_flags & (inspect.CO_GENERATOR | inspect.CO_COROUTINE | inspect.CO_ASYNC_GENERATOR):
        raise TypeError(f"trace() runs a plain function; {target.__qualname__} is a generator "
                        "or coroutine — trace a function that consumes it instead")
    return code


def trace(function: Callable[..., Any], *args: Any, max_steps: int = MAX_STEPS,
          **kwargs: Any) -> Trace:
    """Runs ``function(*args, **kwargs)`` once and records its steps.

    Only the function's own frames are recorded, its recursive calls included (with their
    ``depth``); the functions it calls run untraced. The arguments are the function's own, so
    a list it sorts in place is sorted afterwards. A run of more than ``max_steps`` steps is
    stopped with a RuntimeError; an exception the function raises passes through unchanged.

    >>> def double(n):
    ...     m = n * 2
    ...     return m
    >>> run = trace(double, 4)
    >>> [(s.line, s.event) for s in run], run.result
    ([(2, 'line'), (3, 'line'), (3, 'return')], 8)
    """
    if isinstance(max_steps, bool) or not isinstance(max_steps, int) or max_steps < 1:
        raise ValueError(f"max_steps is a whole number of steps ≥ 1, not {max_steps!r}")
    code = _code_of(function)
    name = getattr(function, "__qualname__", code.co_name)
    called_at = where()
    steps: list[Step] = []
    depth = -1

    def local(frame: FrameType, event: str, arg: Any):
        nonlocal depth
        if event not in ("line", "return"):
            return local
        if len(steps) >= max_steps:
            raise _TooLong
        line = frame.f_lineno - code.co_firstlineno + 1
        result = snapshot(arg) if event == "return" else None
        steps.append(Step(line, event, {k: snapshot(v) for k, v in frame.f_locals.items()},
                          depth, result))
        if event == "return":
            depth -= 1
        return local

    def calls(frame: FrameType, event: str, arg: Any):
        nonlocal depth
        if event == "call" and frame.f_code is code:
            depth += 1
            return local
        return None

    before = sys.gettrace()
    sys.settrace(calls)
    try:
        result = function(*args, **kwargs)
    except _TooLong:
        raise RuntimeError(f"trace({name}) at {called_at} ran past {max_steps:,} steps, the "
                           "limit — pass max_steps= for a longer run, or trace a smaller input") \
            from None
    finally:
        sys.settrace(before)
    return Trace(name, steps, result)
