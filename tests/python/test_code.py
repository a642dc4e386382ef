"""Code items, read from the recorded scenes: token colours, the highlight bar, line boxes,
scrolling and a changed source travelling line by line."""
import pytest

import morvanta
from morvanta.colors import resolve_color

SOURCE = "def f(x):\n    # add one\n    return x + 1\n"


def scene(ex, index=-1):
    return {shape["item"]: shape for shape in ex.scenes[index]}


def tokens(shapes, name="code"):
    """(text, colour, left edge, centre y) of every token of the code item."""
    out = []
    for key, s in shapes.items():
        if key.startswith(name + "~") and s["kind"] == "text":
            width = morvanta.measure(s["text"], s["size"], font="mono")[0]
            out.append((s["text"], s["color"], s["x"] - width / 2, s["y"], s["opacity"]))
    return sorted(out, key=lambda t: (t[3], t[2]))


def test_tokens_are_coloured_and_placed_by_column():
    ex = morvanta.Explanation()
    ex.code("code", SOURCE, x=100, y=50, size=20)
    ex.opening()
    found = tokens(scene(ex))
    column = morvanta.measure(" ", 20, font="mono")[0]
    # The dark stage's theme: keywords, names of functions, comments, operators and numbers
    # each have their colour; rows are 1.5 sizes apart, text centred in its row.
    assert [(t, c) for t, c, *_ in found] == [
        ("def", "#66d9ef"), ("f", "#a6e22e"), ("(x):", "#f8f8f2"), ("# add one", "#75715e"),
        ("return", "#66d9ef"), ("x", "#f8f8f2"), ("+", "#f92672"), ("1", "#ae81ff")]
    assert [x for _, _, x, _, _ in found][:4] == pytest.approx(
        [100, 100 + 4 * column, 100 + 5 * column, 100 + 4 * column])
    assert {y for *_, y, _ in found} == {65, 95, 125}


@pytest.mark.parametrize("language, source, colours", [
    ("pseudo", "for i ← 1 to n do  // scan\n", {"for": "#66d9ef", "←": "#f92672",
                                               "// scan": "#75715e"}),
    ("c", "int x = 0;", {"int": "#66d9ef", "0": "#ae81ff"}),
    ("text", "plain words", {"plain words": "#f8f8f2"}),
])
def test_languages_pygments_knows_and_pseudo_code(language, source, colours):
    ex = morvanta.Explanation()
    ex.code("code", source, language=language)
    ex.opening()
    found = {t: c for t, c, *_ in tokens(scene(ex))}
    assert {t: found.get(t) for t in colours} == colours


def test_a_light_stage_gets_a_light_theme():
    ex = morvanta.Explanation(background="white")
    code = ex.code("code", SOURCE, x=100, y=50, size=20)
    code.highlight(1)
    arr = ex.array("a", [1, 2])
    arr.pointer("i", 0)
    g = ex.graph("g", [("A", "B")], weights={("A", "B"): 3})
    ex.opening()
    shapes = scene(ex)
    colours = {t: c for t, c, *_ in tokens(shapes)}
    assert (colours["def"], colours["# add one"], colours["(x):"]) == ("#008000", "#3d7b7b", "#202020")
    assert shapes["code"]["color"] != "#ffffcc"  # a bar that shows on white
    assert shapes["i"]["color"] == resolve_color("", "darkorange")
    assert shapes["g.e0.weight"]["color"] == "white" and g.node("A").edge != "white"


def test_the_bar_moves_behind_the_highlighted_line_and_hides():
    ex = morvanta.Explanation()
    code = ex.code("code", SOURCE, x=100, y=50, size=20)
    ex.opening()
    assert "code" not in scene(ex)  # no bar until a line is highlighted
    code.highlight(3)
    ex.event(1)
    bar = scene(ex)["code"]
    assert (bar["kind"], bar["y"], bar["h"]) == ("rect", 125, 30)
    assert bar["x"] - bar["w"] / 2 < 100 < 100 + code.width < bar["x"] + bar["w"] / 2
    code.highlight(None)
    ex.event(1)
    assert scene(ex)["code"]["opacity"] == 0  # it fades out where it was
    with pytest.raises(ValueError, match="'code' has no line 4 — its lines are 1 to 3"):
        code.highlight(4)


def test_long_sources_scroll_to_keep_the_highlighted_line_in_view():
    ex = morvanta.Explanation()
    source = "".join(f"x{n} = {n}\n" for n in range(1, 21))
    code = ex.code("code", source, x=0, y=0, size=20, rows=5)
    box = code.line(12)
    ex.label("note", "here", on=box, side="right")
    ex.opening()
    shown = [t for t, *_, o in tokens(scene(ex)) if o > 0]
    assert shown[0] == "x1" and len([t for t in shown if t.startswith("x")]) == 5
    assert scene(ex)["note~text"]["opacity"] == 0  # its line is out of view
    code.highlight(12)
    ex.event(1)
    shapes = scene(ex)
    visible = [t for t, *_, o in tokens(shapes) if o > 0 and t.startswith("x")]
    assert visible == ["x9", "x10", "x11", "x12", "x13"]  # one line of context below
    assert shapes["code"]["y"] == shapes["code.line12"]["y"] == shapes["note~text"]["y"]
    assert shapes["note~text"]["opacity"] == 1
    code.highlight(1)
    ex.event(1)
    assert [t for t, *_, o in tokens(scene(ex)) if o > 0 and t.startswith("x")][0] == "x1"


def test_line_boxes_serve_arrows_labels_and_the_camera_and_go_with_the_code():
    ex = morvanta.Explanation()
    code = ex.code("code", SOURCE, x=100, y=50, size=20)
    box = code.line(3)
    assert code.line(3) is box
    arrow = ex.arrow("arrow", (600, 125), box)
    ex.focus(box, pad=10)
    ex.opening()
    ((_, _), (tip_x, tip_y)) = arrow.ends()
    assert tip_y == 125 and tip_x == pytest.approx(100 + code._line_width(2) + 6)
    ex.remove(code)
    assert "code.line3" not in ex and "arrow" not in ex


def test_a_changed_source_keeps_unchanged_lines_and_replaces_the_rest():
    ex = morvanta.Explanation()
    code = ex.code("code", "a = 1\nb = 2\nc = 3\n", x=0, y=0, size=20)
    ex.opening()
    before = {s["text"]: k for k, s in scene(ex).items()}
    code.source = "z = 0\na = 1\nc = 4\n"
    ex.event(1)
    shown = {s["text"]: (k, s["y"]) for k, s in scene(ex).items() if s["opacity"] > 0}
    gone = sorted(s["text"] for s in scene(ex).values() if s["opacity"] == 0)
    assert shown["a"] == (before["a"], 45)  # the same item, one row lower: it travels
    # A changed line is new (it fades in), the old one and a dropped one fade out.
    assert shown["c"][0] not in before.values() and shown["4"][1] == 75
    assert gone == ["2", "3", "=", "=", "b", "c"]


@pytest.mark.parametrize("call, error, text", [
    (lambda ex: ex.code("c", "x", language="pyhton"), ValueError,
     "unknown language 'pyhton' — did you mean 'python'"),
    (lambda ex: ex.code("c", "x", theme="monokia"), ValueError, "did you mean 'monokai'"),
    (lambda ex: ex.code("c", 42), TypeError, "source text or a Python function, not int"),
    (lambda ex: ex.code("c", "x", rows=-1), ValueError, "how many lines show at once"),
    (lambda ex: ex.code("c", "x").line(2), ValueError, "has no line 2"),
])
def test_code_mistakes(call, error, text):
    with pytest.raises(error, match=text):
        call(morvanta.Explanation())
