"""Formulas that morph from step to step, coloured terms, and terms you can point at: through
the module's optional keys and through the package."""
import pytest

import morvanta
from morvanta import _morvanta
from test_render_support import read_png, shape


def formula(text, **fields):
    return dict(shape("f", "formula", x=320.0, y=180.0, text=text, size=4.0, r=1.0, color="white"), **fields)


def still(tmp_path, scenes, seconds):
    out = tmp_path / "still.png"
    _morvanta.render_frame_png(scenes, [], [], [1.0] * (len(scenes) - 1), seconds, str(out), 640.0, 360.0)
    return out.read_bytes()


def test_formula_records_without_the_keys_draw_as_designed(tmp_path):
    scenes = [[formula("a + b")], [formula("a - b", x=400.0)]]
    plain = still(tmp_path, scenes, 0.5)
    neutral = [[dict(s, morph=None, own_colors=None) for s in scene] for scene in scenes]
    assert still(tmp_path, neutral, 0.5) == plain
    assert still(tmp_path, [[dict(s, own_colors=False) for s in scene] for scene in scenes], 0.5) == plain
    # A morph key on a formula whose LaTeX stays is no morph either.
    same = [[formula("a + b")], [formula("a + b", x=400.0, morph=("", []))]]
    assert still(tmp_path, same, 0.5) == still(tmp_path, [[formula("a + b")], [formula("a + b", x=400.0)]], 0.5)


def test_a_morph_from_an_item_the_scene_before_lacks_is_refused(tmp_path):
    scenes = [[formula("a")], [formula("a"), dict(formula("a"), item="g", morph=("nope", []))]]
    with pytest.raises(ValueError, match='item "g" morphs from "nope", which the scene before does not have'):
        still(tmp_path, scenes, 0.5)


def test_parts_run_left_to_right_inside_the_formula_and_follow_it():
    ex = morvanta.Explanation()
    f = ex.formula("f", "x + x^2 + x", size=40, x=640, y=360)
    parts = [f.part("x", k) for k in range(3)]
    box = morvanta.measure_formula(f.latex, f.size)
    for part in parts:
        assert abs(part.x - 640) + part.w / 2 <= box[0] / 2 + 1e-6
        assert abs(part.y - 360) + part.h / 2 <= box[1] / 2 + 1e-6
    assert parts[0].x < parts[1].x < parts[2].x
    assert f.part("x^2").x - f.part("x^2").w / 2 == pytest.approx(parts[1].x - parts[1].w / 2)
    before = parts[2].x
    f.x += 100
    assert parts[2].x == pytest.approx(before + 100)
    with pytest.raises(ValueError, match=r"has no occurrence 3 of 'x' — it shows 'x' 3 times"):
        f.part("x", 3)
    with pytest.raises(ValueError, match=r"test_formula_terms.py:\d+: formula 'f' \('x \+ x\^2 \+ x'\) has no 'y'"):
        f.part("y")
    with pytest.raises(AttributeError, match="read-only"):
        parts[0].x = 3


def test_arrows_labels_boxes_and_the_camera_take_a_part():
    ex = morvanta.Explanation()
    f = ex.formula("f", r"a^2 + b^2 = c^2", size=40, x=640, y=360)
    term = f.part("b^2")
    box = ex.rect("box", around=term, pad=6, color="none", edge="yellow", edge_w=2)
    assert (box.x, box.y) == pytest.approx((term.x, term.y))
    assert (box.w, box.h) == pytest.approx((term.w + 12, term.h + 12))
    arrow = ex.arrow("arrow", (100, 600), term)
    tip = arrow.ends()[1]
    assert abs(tip[0] - term.x) <= term.w / 2 + arrow.gap + 1e-6
    label = ex.label("note", "moves", on=term, side="below")
    note = ex.text("aside", "here")
    morvanta.next_to(note, term, "above")
    assert note.y < term.y - term.h / 2
    ex.opening()
    ex.focus(term, pad=10)
    ex.event(1)
    framed = {s["item"]: s for s in ex.scenes[1]}
    assert framed["f"]["size"] > f.size / 11 * 3  # zoomed onto the term, not the whole formula
    assert label.shape()["y"] > term.y
    ex.remove(f)
    assert "note" not in ex and "arrow" not in ex and "box" not in ex


def test_a_box_around_a_part_follows_the_formula_from_scene_to_scene():
    ex = morvanta.Explanation()
    f = ex.formula("f", r"a^2 + b^2 = c^2", size=40, x=640, y=360)
    term = f.part("b^2")
    box = ex.rect("box", around=term, pad=6, color="none", edge="yellow", edge_w=2)
    ex.opening()
    expected = []
    for change in (lambda: setattr(f, "x", f.x + 200), lambda: setattr(f, "latex", "a^2 = c^2 - b^2"),
                   lambda: setattr(f, "size", 60)):
        change()
        ex.event(1)
        expected.append((term.x, term.y, term.w + 12, term.h + 12))
    recorded = [next(s for s in scene if s["item"] == "box") for scene in ex.scenes[1:]]
    for shape, want in zip(recorded, expected):
        assert (shape["x"], shape["y"], shape["w"], shape["h"]) == pytest.approx(want)
    assert len({round(x) for x, *_ in expected}) == 3  # moved, moved inside, grown: three places

    with pytest.raises(AttributeError, match=r"rect 'box' is fitted around 'f' and follows it"):
        box.x = 10
    box.around = None  # placed by hand from here on, where it last was
    box.x += 5
    f.x -= 300
    ex.event(1)
    assert next(s for s in ex.scenes[-1] if s["item"] == "box")["x"] == pytest.approx(expected[-1][0] + 5)
    with pytest.raises(TypeError, match=r"around= places and sizes the rect, so x, w cannot be given"):
        ex.rect("other", around=f, x=3, w=4)


def test_a_changed_formula_morphs_unless_told_not_to():
    ex = morvanta.Explanation()
    f = ex.formula("f", "a + b", colors={"a": "orange"})
    ex.opening()
    f.latex = "b + a"
    ex.event(1)
    f.latex = "b + a + c"
    ex.event(1, morph=False)
    ex.morph(f, "a + c + b", match={"a": "a"})
    ex.event(1)
    shown = [{s["item"]: s for s in scene if s["opacity"] > 0} for scene in ex.scenes]
    assert list(shown[1]) == ["f"] and shown[1]["f"]["morph"] == ("", [])
    assert shown[1]["f"]["text"] == r"b + {\color[HTML]{ff9933}a}" and shown[1]["f"]["own_colors"]
    assert list(shown[2]) == ["f~1"] and "morph" not in shown[2]["f~1"]  # faded out and in, as before
    last = [s for s in ex.scenes[3] if s["item"] == "f~1"][0]
    assert last["morph"][0] == "" and len(last["morph"][1]) == 1
    # Named as the author wrote it, without the colours written in.
    with pytest.raises(ValueError, match=r"'z' is not in 'a \+ c \+ b' — "):
        ex.morph(f, "a + b", match={"z": "a"})
    with pytest.raises(ValueError, match=r"'z' is not in 'a \+ b' — "):
        ex.morph(f, "a + b", match={"a": "z"})
    assert f.latex == "a + c + b"  # a refused morph changes nothing


def test_a_new_formula_can_start_from_another_ones_glyphs():
    ex = morvanta.Explanation()
    top = ex.formula("top", "x^2 + 2x", y=200)
    ex.opening()
    low = ex.formula("low", "x^2", y=400)
    ex.morph(low, source=top)
    ex.event(1)
    before = {s["item"] for s in ex.scenes[0]}
    assert "low" not in before  # no invisible copy: the engine morphs only an item that enters
    low_shape = [s for s in ex.scenes[1] if s["item"] == "low"][0]
    assert low_shape["morph"] == ("top", [])


def reddish(rgba):
    return sum(1 for i in range(0, len(rgba), 4) if rgba[i] > 150 and rgba[i + 1] < 80 and rgba[i + 2] < 80)


def test_coloured_latex_is_one_colour_unless_the_glyphs_keep_their_own(tmp_path):
    latex = r"a + \textcolor{red}{b}"
    plain = [[formula(latex)], [formula(latex)]]
    still(tmp_path, plain, 0.5)
    assert reddish(read_png(tmp_path / "still.png")[3]) == 0
    own = [[formula(latex, own_colors=True)], [formula(latex, own_colors=True)]]
    still(tmp_path, own, 0.5)
    assert reddish(read_png(tmp_path / "still.png")[3]) > 50


def test_colors_colour_every_whole_occurrence_and_unknown_colours_are_named():
    ex = morvanta.Explanation()
    f = ex.formula("f", r"\beta x^2 + 2x \text{ for x}", colors={"x": "red"})
    assert f.typeset == r"\beta {\color[HTML]{ff0000}x}^2 + 2{\color[HTML]{ff0000}x} \text{ for x}"
    with pytest.raises(ValueError, match=r"unknown colour 'reed'"):
        f.colors = {"x": "reed"}
    with pytest.raises(ValueError, match=r"unknown colour reed at character 12"):
        morvanta.measure_formula(r"\textcolor{reed}{x}", 20)
