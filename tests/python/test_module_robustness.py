"""Odd objects in every argument: each call ends with an ordinary exception of the expected
type, and the interpreter carries on."""
import pytest

from conftest import valid_shape
from morvanta import _morvanta


class FloatRaises:
    def __float__(self):
        raise ValueError("no float today")


class GetitemRaises(dict):
    def __getitem__(self, key):
        raise RuntimeError("no items today")


class LyingSequence:
    """Claims a huge length, then has no items at all."""

    def __len__(self):
        return 10**12

    def __getitem__(self, index):
        raise IndexError(index)


ODD = {
    "None": None,
    "bytes": b"\x00\x01",
    "huge int": 10**400,
    "__float__ raises": FloatRaises(),
    "__getitem__ raises": GetitemRaises(item="box"),
    "lying length": LyingSequence(),
}

# The exception each odd object gives per kind of parameter.
EXPECTED = {
    "number": {"huge int": OverflowError, "__float__ raises": ValueError},
    "str": {},
    "list": {"lying length": IndexError},
}
# bytes are a sequence of ints: a list of one zero-second and one one-second duration.
BYTES_AS_DURATIONS = ValueError

SCENES = [[valid_shape()], [valid_shape(x=300.0)]]


def calls(tmp_path):
    """Each function with valid arguments, and the kind of each parameter."""
    png = str(tmp_path / "frame.png")
    return {
        # scale 0 ends `render` right after its arguments convert.
        "render": ([SCENES, [], [], [1.0], "out.mp4", 16.0, 16.0, 30.0, 0.0],
                   ["list"] * 4 + ["str"] + ["number"] * 4),
        "render_frame_png": ([SCENES, [], [], [1.0], 0.5, png, 16.0, 16.0, 1.0],
                             ["list"] * 4 + ["number", "str"] + ["number"] * 3),
        "ease": ([0.5], ["number"]),
        "measure": (["abc", 12.0], ["str", "number"]),
        "measure_formula": (["x^2", 12.0], ["str", "number"]),
    }


CASES = [(name, index, odd) for name, params in {
    "render": 9, "render_frame_png": 9, "ease": 1, "measure": 2, "measure_formula": 2,
}.items() for index in range(params) for odd in ODD]


@pytest.mark.parametrize("name, index, odd", CASES)
def test_odd_object_in_every_argument(tmp_path, name, index, odd):
    args, kinds = calls(tmp_path)[name]
    kind = kinds[index]
    expected = EXPECTED[kind].get(odd, TypeError)
    if odd == "bytes" and kind == "list" and index == 3:
        expected = BYTES_AS_DURATIONS
    args[index] = ODD[odd]
    with pytest.raises(BaseException) as caught:
        getattr(_morvanta, name)(*args)
    assert type(caught.value) is expected, repr(caught.value)


def test_long_lists_convert(tmp_path):
    long_points = valid_shape(kind="polygon", points=[float(i % 100) for i in range(200_000)])
    with pytest.raises(ValueError, match="scale must be positive"):
        _morvanta.render([[long_points]] * 2, [None] * 50_000, [], [1.0], "out.mp4", scale=0)
    with pytest.raises(ValueError):
        _morvanta.render(SCENES, [], [], [1.0] * 1_000_000, "out.mp4")


def test_a_shape_list_shrinking_while_read_fails_cleanly():
    scene = []

    class Shrinking(dict):
        def __getitem__(self, key):
            scene.clear()
            return super().__getitem__(key)

    scene.extend([Shrinking(valid_shape()), valid_shape(item="b")])
    with pytest.raises(IndexError):
        _morvanta.render([scene, []], [], [], [1.0], "out.mp4", scale=0)


def test_a_parameter_dict_changing_while_read_fails_or_reads_cleanly():
    params = {}

    class Grows:
        def __float__(self):
            params.update({f"k{i}": 1.0 for i in range(100)})
            return 1.0

    params["first"] = Grows()
    with pytest.raises(BaseException) as caught:
        _morvanta.render(SCENES, [], [("*", "straight", params)], [1.0], "out.mp4", scale=0)
    assert type(caught.value) in (ValueError, RuntimeError)


def test_failing_and_succeeding_calls_leak_no_python_objects():
    import gc
    import tracemalloc

    from conftest import valid_focus

    calls = [
        lambda: _morvanta.render(SCENES, [None, valid_focus()], [("a", "b", {"c": 1})], [1.0], "o", scale=0),
        lambda: _morvanta.render([[valid_shape(points=[1, "a"])]], [], [], [1.0], "o"),
        lambda: _morvanta.render(SCENES, [valid_focus(names="x")], [], [1.0], "o"),
        lambda: _morvanta.render(SCENES, [], [("a", "b", {"c": "x"})], [1.0], "o"),
        lambda: _morvanta.render([[{}]], [], [], [], "o"),
        lambda: _morvanta.render(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
        lambda: _morvanta.render(),
        lambda: _morvanta.ease(1, t=1),
        lambda: _morvanta.ease(x=1),
        lambda: _morvanta.ease(FloatRaises()),
        lambda: _morvanta.measure("abc", 10),
        lambda: _morvanta.measure_formula("x", 1),
    ]

    def run(times):
        for _ in range(times):
            for call in calls:
                try:
                    call()
                except BaseException:
                    pass
        gc.collect()

    run(50)
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        run(500)
        grown = tracemalloc.get_traced_memory()[0] - before
    finally:
        tracemalloc.stop()
    assert grown < 32_000, f"{grown} bytes still held after 6000 calls"
