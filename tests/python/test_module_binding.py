"""The module's face: its functions and text signatures, how calls bind to parameters, the
interpreter-style binding messages, defaults, and the re-raising of conversion errors."""
import inspect
import os
import struct
import subprocess
import sys
import textwrap

import pytest

from morvanta import _morvanta

SIGNATURES = {
    "render": "render(scenes, cameras, rules, durations, output, width=1280.0, height=720.0, fps=30.0, scale=1.0)",
    "render_frame_png": "render_frame_png(scenes, cameras, rules, durations, seconds, output, width=1280.0, height=720.0, scale=1.0)",
    "ease": "ease(t)",
    "measure": "measure(text, size)",
    "measure_formula": "measure_formula(latex, size)",
}
FIRST_SENTENCES = {
    "render": "Render an explanation to `output`.",
    "render_frame_png": "Rasterize a single moment to a PNG.",
    "ease": "The easing the Engine applies between two moments.",
    "measure": "How wide and tall a string will be when drawn \u2014 see `morvanta-render`.",
    "measure_formula": "How wide and tall a typeset formula will be at `size`.",
}


def test_module_has_empty_doc_and_five_functions_in_order():
    assert _morvanta.__doc__ == ""
    functions = [name for name, value in vars(_morvanta).items() if callable(value)]
    assert functions == list(SIGNATURES)


@pytest.mark.parametrize("name", SIGNATURES)
def test_text_signature_and_first_sentence(name):
    function = getattr(_morvanta, name)
    signature_line = SIGNATURES[name]
    assert name + str(inspect.signature(function)) == signature_line
    assert function.__text_signature__ == signature_line[len(name):]
    assert function.__doc__.startswith(FIRST_SENTENCES[name])
    params = inspect.signature(function).parameters.values()
    assert all(p.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD for p in params)


# (function, args, kwargs, message); the arguments never get as far as conversion.
BINDING_FAILURES = [
    ("render", (), {}, "render() missing 5 required positional arguments: 'scenes', 'cameras', 'rules', 'durations', and 'output'"),
    ("render", ([], [], [], []), {}, "render() missing 1 required positional argument: 'output'"),
    ("render", ([], [], []), {"width": 1.0}, "render() missing 2 required positional arguments: 'durations' and 'output'"),
    ("render", (), {"output": "o", "durations": []}, "render() missing 3 required positional arguments: 'scenes', 'cameras', and 'rules'"),
    ("render_frame_png", ([], [], [], [], 0.0), {}, "render_frame_png() missing 1 required positional argument: 'output'"),
    ("ease", (), {}, "ease() missing 1 required positional argument: 't'"),
    ("measure", (), {}, "measure() missing 2 required positional arguments: 'text' and 'size'"),
    ("measure_formula", ("x",), {}, "measure_formula() missing 1 required positional argument: 'size'"),
    ("render", tuple(range(10)), {}, "render() takes from 5 to 9 positional arguments but 10 were given"),
    ("render_frame_png", tuple(range(11)), {}, "render_frame_png() takes from 6 to 9 positional arguments but 11 were given"),
    ("ease", (1, 2), {}, "ease() takes 1 positional arguments but 2 were given"),
    ("measure", ("a", 1, 2), {}, "measure() takes 2 positional arguments but 3 were given"),
    ("ease", (), {"x": 1}, "ease() got an unexpected keyword argument 'x'"),
    ("measure_formula", ("x", 1), {"latex\u00e9": 1}, "measure_formula() got an unexpected keyword argument 'latex\u00e9'"),
    ("ease", (1,), {"t": 2}, "ease() got multiple values for argument 't'"),
    ("render", ([], [], [], [], "o"), {"scenes": []}, "render() got multiple values for argument 'scenes'"),
    # Surplus positionals are judged before keywords, and the first bad keyword wins.
    ("ease", (1, 2), {"u": 3}, "ease() takes 1 positional arguments but 2 were given"),
    ("measure", ("a",), {"text": "b", "zzz": 1}, "measure() got multiple values for argument 'text'"),
    ("measure", ("a",), {"zzz": 1, "text": "b"}, "measure() got an unexpected keyword argument 'zzz'"),
    # Binding comes before conversion: bad values do not matter when an argument is missing.
    ("render", (5, 5, 5, 5), {}, "render() missing 1 required positional argument: 'output'"),
]


@pytest.mark.parametrize("name, args, kwargs, message", BINDING_FAILURES)
def test_binding_failures(name, args, kwargs, message):
    with pytest.raises(TypeError) as caught:
        getattr(_morvanta, name)(*args, **kwargs)
    assert type(caught.value) is TypeError
    assert str(caught.value) == message


def test_keywords_in_any_order_bind_like_positions():
    assert _morvanta.ease(t=0.25) == _morvanta.ease(0.25) == 0.125
    size = _morvanta.measure(size=12, text="abc")
    assert size == _morvanta.measure("abc", 12.0)
    assert type(size) is tuple and [type(v) for v in size] == [float, float]


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


def test_render_frame_png_defaults_by_omission_position_and_keyword(tmp_path, shape):
    scenes = [[shape()], [shape(x=300.0)]]
    default = tmp_path / "default.png"
    _morvanta.render_frame_png(scenes, [], [], [2.0], 1.0, str(default))
    assert png_size(default) == (1280, 720)

    positional = tmp_path / "positional.png"
    _morvanta.render_frame_png(scenes, [], [], [2.0], 1.0, str(positional), 64.0, 32.0, 2.0)
    assert png_size(positional) == (128, 64)

    keywords = tmp_path / "keywords.png"
    _morvanta.render_frame_png(scale=2, height=32, output=str(keywords), seconds=1.0,
                               durations=[2.0], rules=[], cameras=[], scenes=scenes, width=64)
    assert keywords.read_bytes() == positional.read_bytes()


def encoder_size_and_rate(args):
    return args[args.index("-s") + 1], args[args.index("-r") + 1]


def test_render_defaults_by_omission_position_and_keyword(tmp_path, shape, fake_encoder):
    scenes = [[shape()], [shape(x=300.0)]]
    output = str(tmp_path / "out.mp4")
    assert _morvanta.render(scenes, [], [], [0.1], output) is None
    assert encoder_size_and_rate(fake_encoder()) == ("1280x720", "30")
    assert fake_encoder()[-1] == output

    _morvanta.render(scenes, [], [], [0.1], output, 64, 32, 10, 2)
    assert encoder_size_and_rate(fake_encoder()) == ("128x64", "10")

    _morvanta.render(fps=10, output=output, scale=2.0, durations=[0.1], height=32.0,
                     rules=[], cameras=[], scenes=scenes, width=64.0)
    assert encoder_size_and_rate(fake_encoder()) == ("128x64", "10")


class TypeErrorSubclass(TypeError):
    pass


class FloatRaising:
    def __init__(self, error):
        self.error = error

    def __float__(self):
        raise self.error


def test_exact_type_error_is_renamed_and_keeps_only_the_inner_cause():
    with pytest.raises(TypeError) as caught:
        _morvanta.ease("x")
    assert str(caught.value) == "argument 't': must be real number, not str"
    assert caught.value.__cause__ is None

    inner = TypeError("inner")
    raised = TypeError("from __float__")
    raised.__cause__ = inner
    with pytest.raises(TypeError) as caught:
        _morvanta.measure("text", FloatRaising(raised))
    assert str(caught.value) == "argument 'size': from __float__"
    assert caught.value.__cause__ is inner


@pytest.mark.parametrize("error", [TypeErrorSubclass("sub"), ValueError("v"), OverflowError("o"),
                                   KeyError("k")])
def test_other_conversion_errors_pass_through_unchanged(error):
    with pytest.raises(type(error)) as caught:
        _morvanta.ease(FloatRaising(error))
    assert caught.value is error


@pytest.mark.parametrize("output", [__import__("pathlib").Path("out.png"), b"out.png", None])
def test_output_must_be_a_str(output, shape):
    with pytest.raises(TypeError, match=r"^argument 'output': '\w+' object cannot be converted to 'str'$"):
        _morvanta.render_frame_png([[shape()], [shape()]], [], [], [1.0], 0.0, output)


def test_a_str_that_cannot_be_utf8_raises_the_unicode_error():
    with pytest.raises(UnicodeEncodeError):
        _morvanta.measure("\udc80", 10)


def test_a_second_interpreter_is_refused_with_import_error():
    pytest.importorskip("_xxsubinterpreters")
    script = textwrap.dedent("""
        import _xxsubinterpreters as interpreters
        from morvanta import _morvanta
        assert _morvanta.ease(0.25) == 0.125
        sub = interpreters.create()
        try:
            interpreters.run_string(sub, "from morvanta import _morvanta")
        except interpreters.RunFailedError as failure:
            print(failure)
        else:
            print("imported")
        print(_morvanta.ease(0.75))
    """)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)), timeout=60)
    assert done.returncode == 0, done.stderr
    first, second = done.stdout.splitlines()
    assert "ImportError" in first and "subinterpreters are not supported" in first
    assert second == "0.875"
