"""The authoring API's contract: shapes, the recording, the camera, the rules and the errors.
The engine's two drawing calls are replaced by recorders here; test_api_render.py draws."""
import doctest
import importlib
import math
from pathlib import Path

import pytest

import morvanta
from morvanta import _morvanta

SHAPE_KEYS = ["item", "kind", "x", "y", "x2", "y2", "w", "h", "r", "color", "edge", "edge_w",
              "points", "text", "size", "layer", "opacity", "scale_x", "scale_y", "rotate",
              "pivot"]
TYPES = {"item": str, "kind": str, "color": str, "edge": str, "text": str, "pivot": str,
         "points": list, "layer": int}

# One call per kind with only what the kind cannot do without.
MINIMAL = {
    "rect": ((), {}), "circle": ((), {}), "line": ((), {}), "polygon": ((), {}),
    "curve": ((), {}), "arc": ((), {}), "text": ((), {}),
    "formula": (("x^2",), {}), "svg": (("drawing.svg",), {}), "image": (("photo.png",), {}),
}


@pytest.fixture
def media_here(tmp_path, monkeypatch):
    """The drawing and photo files the calls below name, in the current folder: items read
    their files when they are made."""
    monkeypatch.chdir(tmp_path)
    drawing = '<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="2"/></svg>'
    photo = (Path(__file__).parent.parent / "reconcile" / "media" / "red.jpg").read_bytes()
    for name in ("drawing.svg", "d.svg"):
        (tmp_path / name).write_text(drawing)
    for name in ("photo.png", "p.png"):
        (tmp_path / name).write_bytes(photo)


@pytest.mark.parametrize("kind", MINIMAL)
def test_defaults_make_complete_shapes(kind, media_here):
    args, kwargs = MINIMAL[kind]
    ex = morvanta.Explanation()
    item = getattr(ex, kind)("it", *args, **kwargs)
    shape = item.shape()
    # The 21 fields, then text's own key: the font it is drawn in.
    assert list(shape) == SHAPE_KEYS + (["font"] if kind == "text" else [])
    assert (shape["item"], shape["kind"]) == ("it", kind)
    for key, value in shape.items():
        assert type(value) is TYPES.get(key, str if key == "font" else float), key
    assert shape["opacity"] == 1 and shape["scale_x"] == shape["scale_y"] == 1
    assert shape["pivot"] == "center" and shape["layer"] == 0
    # A colour the engine can parse: svg's empty colour means "keep the drawing's own".
    assert shape["color"] == ("" if kind == "svg" else "white")


@pytest.mark.parametrize("call, expected", [
    (lambda ex: ex.rect("a", x=1, y=2, w=30, h=20, r=4, edge="red", edge_w=2, rotate=45,
                        pivot="left"),
     dict(x=1.0, y=2.0, w=30.0, h=20.0, r=4.0, edge="red", edge_w=2.0, rotate=45.0,
          pivot="left")),
    (lambda ex: ex.line("a", x=1, y=2, x2=30, y2=40, width=5, color="red"),
     dict(x2=30.0, y2=40.0, w=5.0, color="red")),
    (lambda ex: ex.polygon("a", [(0, 0), (10, 0), (0, 10)], x=100, y=50, closed=False),
     dict(points=[100.0, 50.0, 110.0, 50.0, 100.0, 60.0], w=0.0)),
    (lambda ex: ex.curve("a", [(0, 0), (5, 5)], closed=True), dict(points=[0.0, 0.0, 5.0, 5.0],
                                                                  w=1.0)),
    (lambda ex: ex.arc("a", start=-90, end=180, w=60, h=30, pie=True),
     dict(x2=-90.0, y2=180.0, w=60.0, h=30.0, r=1.0)),
    (lambda ex: ex.text("a", "héllo 你好", size=40), dict(text="héllo 你好", size=40.0)),
    (lambda ex: ex.formula("a", r"\frac{1}{2}", size=50, reveal=0.5, draw_width=2),
     dict(text=r"\frac{1}{2}", size=50.0 / 11, r=0.5, w=2.0)),
    (lambda ex: ex.svg("a", "d.svg", w=300, h=100, reveal=0, draw_width=3, color="red"),
     dict(text="d.svg", w=300.0, h=100.0, r=0.0, size=3.0, color="red")),
    (lambda ex: ex.image("a", "p.png", w=120, scale_x=2), dict(text="p.png", w=120.0,
                                                               scale_x=2.0)),
], ids=["rect", "line", "polygon", "curve", "arc", "text", "formula", "svg", "image"])
def test_item_fields_land_on_engine_fields(call, expected, media_here):
    shape = call(morvanta.Explanation()).shape()
    assert {key: shape[key] for key in expected} == expected


def test_polygon_moves_with_its_position():
    tri = morvanta.Explanation().polygon("tri", [(0, 0), (10, 0), (0, 10)])
    tri.x, tri.y = 200, 100
    assert tri.shape()["points"] == [200.0, 100.0, 210.0, 100.0, 200.0, 110.0]


def test_unknown_keyword_names_the_valid_ones():
    ex = morvanta.Explanation()
    with pytest.raises(TypeError, match=r"rect\(\) got an unexpected keyword argument "
                                        r"'colour' — rect items take .*\bcolor\b.*\bw\b"):
        ex.rect("a", colour="red")
    # Fields of other kinds are refused too: a circle has no width.
    with pytest.raises(TypeError, match=r"circle\(\) .* 'w' — circle items take .*\br\b"):
        ex.circle("a", w=3)
    assert "a" not in ex


@pytest.mark.parametrize("attr, value, error, message", [
    ("colour", "red", AttributeError, "Rect has no field 'colour' — its fields are"),
    ("x", "5", TypeError, "Rect.x must be a number, not str"),
    ("x", True, TypeError, "Rect.x must be a number, not bool"),
    ("y", math.nan, ValueError, "Rect.y must be finite"),
    ("layer", 1.5, TypeError, "Rect.layer must be an int"),
    ("color", None, TypeError, "Rect.color must be a colour name"),
    ("name", "other", AttributeError, "an item's name cannot change"),
])
def test_bad_assignments_fail_where_they_happen(attr, value, error, message):
    box = morvanta.Explanation().rect("box")
    with pytest.raises(error, match=message):
        setattr(box, attr, value)
    assert box.shape()["item"] == "box" and box.shape()["x"] == 0.0


@pytest.mark.parametrize("name, error", [("", ValueError), ("a~1", ValueError), (3, TypeError)])
def test_bad_names(name, error):
    with pytest.raises(error):
        morvanta.Explanation().rect(name)


def test_names_are_unique_and_removal_frees_them():
    ex = morvanta.Explanation()
    first = ex.rect("a")
    with pytest.raises(ValueError, match="an item named 'a' is already on the stage"):
        ex.circle("a")
    assert ex["a"] is first
    ex.remove(first)
    with pytest.raises(KeyError, match="no item named 'a'"):
        ex.remove("a")
    again = ex.circle("a")
    assert list(ex) == [again]


def test_first_snapshot_is_the_opening_scene_and_durations_stay_one_behind():
    ex = morvanta.Explanation()
    box = ex.rect("box", x=10)
    with pytest.raises(RuntimeError, match=r"opening\(\) before the first event"):
        ex.event(1.0)
    assert ex.scenes == [] and ex.durations == []
    ex.opening()
    with pytest.raises(RuntimeError, match="opening scene is already recorded"):
        ex.opening()
    for x, seconds in [(20, 1.0), (30, 0), (40, 2)]:
        box.x = x
        ex.event(seconds)
        assert len(ex.scenes) == len(ex.durations) + 1 == len(ex.cameras)
    assert [scene[0]["x"] for scene in ex.scenes] == [10.0, 20.0, 30.0, 40.0]
    assert ex.durations == [1.0, 0.0, 2.0] and ex.duration == 3.0


@pytest.mark.parametrize("duration", [-1, math.nan, math.inf, "1", True])
def test_bad_durations_record_nothing(duration):
    ex = morvanta.Explanation()
    ex.opening()
    with pytest.raises(ValueError, match="an event lasts"):
        ex.event(duration)
    assert len(ex.scenes) == 1 and ex.durations == []


def test_recorded_scenes_do_not_follow_later_changes():
    ex = morvanta.Explanation()
    tri = ex.polygon("tri", [(0, 0), (1, 1)])
    ex.opening()
    tri.points = [(5, 5), (6, 6)]
    ex.scenes[0][0]["points"].append(99.0)  # a copy: the recording stays as it was
    assert ex.scenes[0][0]["points"] == [0.0, 0.0, 1.0, 1.0]


def test_removed_items_leave_the_next_scene():
    ex = morvanta.Explanation()
    ex.rect("a")
    ex.rect("b")
    ex.opening()
    ex.remove("a")
    ex.event(1)
    shown = [[s["item"] for s in scene if s["opacity"] > 0] for scene in ex.scenes]
    assert shown == [["a", "b"], ["b"]]
    assert ex.scenes[1][-1]["item"] == "a"  # invisible there, so it leaves in step with the camera


def test_focus_holds_and_frames_in_the_package():
    ex = morvanta.Explanation()
    a, b = ex.rect("a", x=100, y=100, w=40, h=40), ex.rect("b", x=300, y=100, w=40, h=40)
    ex.text("hud", "score")
    ex.focus(a, "b", pad=10, min_size=300, fixed=["hud"])
    ex.opening()
    ex.event(1)
    ex.focus(b, fixed=["hud"])
    ex.event(1)
    assert ex.cameras == [None, None, None]  # framed here, so the engine frames nothing
    boxes = [{s["item"]: (s["x"], s["w"]) for s in scene} for scene in ex.scenes]
    assert boxes[0] == boxes[1] != boxes[2]  # the first camera held for the first event
    assert boxes[0]["hud"] == boxes[2]["hud"] == (0, 0)
    assert boxes[2]["b"][0] == 640


def test_focus_on_an_item_missing_from_the_stage_fails_at_once():
    ex = morvanta.Explanation()
    ex.rect("a")
    ex.opening()
    with pytest.raises(KeyError, match="focus: no item named 'ghost' on the stage"):
        ex.focus("ghost")


def test_changed_content_fades_under_a_new_name():
    """The engine shows an item's earlier content for a whole transition; a new name makes
    the new content fade in during the event that changed it."""
    ex = morvanta.Explanation()
    caption = ex.text("caption", "one")
    ex.rect("shape")
    ex.opening()
    caption.text = "two"
    ex.focus(caption, fixed=["caption"])
    ex.event(1)
    caption.x = 5  # content unchanged: same name, so it moves
    ex.event(1)
    ex.remove("shape")
    ex.circle("shape")  # a new kind under an old name
    ex.event(1)
    # (Names starting with "~" are the bands that keep zoomed content off fixed items.)
    names = [[s["item"] for s in scene if s["opacity"] > 0 and s["item"][0] != "~"]
             for scene in ex.scenes]
    assert names == [["caption", "shape"], ["caption~1", "shape"], ["caption~1", "shape"],
                     ["caption~1", "shape~1"]]
    # In place, the old words fade out before the new ones fade in.
    spans = {s["item"]: s.get("span") for s in ex.scenes[1]}
    assert spans["caption"] == (0.0, 0.35) and spans["caption~1"] == (0.35, 0.7)


def test_motion_rules():
    ex = morvanta.Explanation()
    box = ex.rect("box")
    ex.motion("v*", "lift_carry_drop", clearance=60)
    ex.motion(box, "fall")
    assert ex.rules == [("v*", "lift_carry_drop", {"clearance": 60.0}), ("box", "fall", {})]
    with pytest.raises(ValueError, match="unknown motion path 'zigzag'"):
        ex.motion("*", "zigzag")
    with pytest.raises(TypeError, match="'clearance' must be a number"):
        ex.motion("*", "lift_carry_drop", clearance="high")
    assert len(ex.rules) == 2


def test_nothing_recorded_means_nothing_to_render(engine_calls, tmp_path):
    ex = morvanta.Explanation()
    ex.rect("a")
    ex.opening()
    with pytest.raises(RuntimeError, match="nothing to render yet"):
        ex.render(tmp_path / "v.mp4")
    with pytest.raises(RuntimeError, match="nothing to render yet"):
        ex.still(0, tmp_path / "f.png")
    assert engine_calls == []


def _one_event(width=1280, height=720):
    ex = morvanta.Explanation(width, height)
    ex.rect("box", x=100, y=200, w=40, h=20, edge_w=2)
    ex.arc("arc", start=10, end=200, w=50)
    ex.formula("f", "x", size=30, reveal=0.5)
    ex.motion("box", "lift_carry_drop", clearance=40)
    ex.focus("box", pad=20, min_size=100)
    ex.opening()
    ex["box"].x = 300
    ex.event(2)
    return ex


def test_render_and_still_hand_the_recording_to_the_engine(engine_calls, tmp_path):
    ex = _one_event()
    out = ex.render(tmp_path / "new" / "v.mp4", fps=24, scale=2)
    assert out == tmp_path / "new" / "v.mp4" and out.parent.is_dir()
    ex.still(1.5, str(tmp_path / "f.png"))
    (_, args, kwargs), (_, still_args, still_kwargs) = engine_calls
    assert args[:4] == (ex.scenes, ex.cameras, ex.rules, ex.durations)
    assert kwargs == dict(width=1280.0, height=720.0, fps=24.0, scale=2.0)
    assert still_args[:5] == (ex.scenes, ex.cameras, ex.rules, ex.durations, 1.5)
    assert still_kwargs == dict(width=1280.0, height=720.0, scale=1.0)
    # The engine writes next to the target under a hidden name that keeps the extension; the
    # file then takes the target's place.
    for written, target in ((args[4], out), (still_args[5], tmp_path / "f.png")):
        written = Path(written)
        assert written.parent == target.parent and written.name.startswith(f".{target.stem}.")
        assert written.suffix == target.suffix and not written.exists() and target.exists()


def test_scales_below_one_shrink_lengths_only(engine_calls, tmp_path):
    ex = _one_event()
    ex.render(tmp_path / "v.mp4", scale=0.25)
    _, (scenes, cameras, rules, durations, _), kwargs = engine_calls[0]
    assert kwargs == dict(width=320.0, height=180.0, fps=30.0, scale=1.0)
    full = {s["item"]: s for s in ex.scenes[1]}
    box, arc, formula = scenes[1]
    assert (box["x"], box["y"], box["w"], box["edge_w"]) == (full["box"]["x"] / 4,
                                                             full["box"]["y"] / 4,
                                                             full["box"]["w"] / 4, 0.5)
    assert (arc["x2"], arc["y2"]) == (10, 200)  # angles are not lengths
    assert arc["w"] == full["arc"]["w"] / 4
    assert formula["r"] == 0.5  # a reveal fraction is not either
    assert box["opacity"] == 1 and box["scale_x"] == 1
    assert cameras == [None, None]
    assert rules == [("box", "lift_carry_drop", {"clearance": 10.0})]
    assert durations == [2.0]


@pytest.mark.parametrize("size, kwargs, message", [
    ((1280, 720), dict(fps=0), "fps must be a positive finite number"),
    ((1280, 720), dict(fps=math.inf), "fps must be a positive finite number"),
    ((1280, 720), dict(scale=-1), "scale must be a positive finite number"),
    ((1281, 720), {}, "a 1281 × 720 video frame has an odd side"),
    ((1280, 720), dict(scale=0.26), "a 333 × 187 video frame has an odd side"),
])
def test_render_refuses_what_the_encoder_cannot_do(engine_calls, tmp_path, size, kwargs,
                                                   message):
    with pytest.raises(ValueError, match=message):
        _one_event(*size).render(tmp_path / "v.mp4", **kwargs)
    assert engine_calls == []


def test_missing_encoder_is_reported_before_any_work(engine_calls, tmp_path, monkeypatch):
    monkeypatch.setenv("MORVANTA_FFMPEG", str(tmp_path / "no-ffmpeg"))
    with pytest.raises(FileNotFoundError, match="ffmpeg not found .* set MORVANTA_FFMPEG"):
        _one_event().render(tmp_path / "v.mp4")
    monkeypatch.delenv("MORVANTA_FFMPEG")
    monkeypatch.setenv("PATH", str(tmp_path))
    with pytest.raises(FileNotFoundError, match="ffmpeg not found on PATH"):
        _one_event().render(tmp_path / "v.mp4")
    assert engine_calls == []


def test_layout_helpers_are_the_engines():
    assert morvanta.ease is _morvanta.ease and morvanta.ease(0.25) == 0.125
    # Monospaced text measures as the engine's own measure() does.
    assert morvanta.measure("AB", 64, font="mono") == _morvanta.measure("AB", 64)


@pytest.mark.parametrize("module", ["item", "kinds", "explanation", "latex", "trace"])
def test_docstring_examples_hold(module):
    found = doctest.testmod(importlib.import_module(f"morvanta.{module}"),
                            extraglobs=vars(morvanta))
    assert found.attempted > 0 and found.failed == 0
