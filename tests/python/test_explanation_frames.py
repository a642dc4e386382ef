"""Building an explanation, seen from Python: every failure message as the user reads it, and
where items, cameras, layers and motion paths put the pixels of one still frame."""

import math

import pytest

from morvanta import _morvanta
from test_render_support import pixel, read_png, shape

RED = (255, 0, 0, 255)
BLUE = (89, 153, 230, 255)  # the palette's "blue"
BLACK = (0, 0, 0, 255)
KINDS = "rect, circle, text, line, formula, polygon, curve, svg, image, arc"


def frame(tmp_path, scenes, durations, seconds, cameras=(), rules=()):
    """The RGBA bytes of a 1280 x 720 still."""
    out = str(tmp_path / "still.png")
    _morvanta.render_frame_png(scenes, list(cameras), list(rules), durations, seconds, out)
    return read_png(out)[3]


def at(rgba, x, y):
    return pixel(rgba, 1280, x, y)


def red_box(item="box", kind="rect", **fields):
    return shape(item, kind, **dict(dict(x=100.0, y=100.0, w=80.0, h=60.0, color="red"), **fields))


def focus(names, pad=0.0, min_size=0.0, fixed=()):
    return dict(names=list(names), pad=pad, min_size=min_size, fixed=list(fixed))


# Each case: scenes, durations, cameras, rules and the exact ValueError text.
FAILURES = [
    pytest.param([[red_box()], [red_box()]], [], [], [], "got 2 scenes for 0 durations — expected 1", id="count"),
    pytest.param([[red_box()]], [], [], [], "nothing to render — no events with a positive duration",
                 id="one scene"),
    pytest.param([[red_box()], [red_box()], [red_box()]], [-1.0, math.nan], [], [],
                 "nothing to render — no events with a positive duration", id="no positive duration"),
    # Kinds are checked across all scenes before the failing focus of scene 0 is looked at.
    pytest.param([[red_box()], [red_box("odd\t\x01\u200b\"\\name", kind="Rect")]], [1.0], [focus(["ghost"])], [],
                 'unknown kind "Rect" on item "odd\\t\\u{1}\\u{200b}\\"\\\\name" — Morvanta draws ' + KINDS,
                 id="kind"),
    pytest.param([[red_box()], [red_box()]], [1.0], [None, focus(["a", "ghost"])], [],
                 "focus(a, ghost) — no shape by that name in this scene", id="focus"),
    # Scene 2 follows an event without duration: never shown, still framed.
    pytest.param([[red_box()], [red_box()], []], [1.0, 0.0], [None, None, focus(["box"])], [],
                 "focus(box) — no shape by that name in this scene", id="focus on a cut scene"),
    pytest.param([[red_box()], [red_box(kind="circle")]], [1.0], [], [],
                 'item "box" changed kind from "rect" to "circle" — an Item keeps one shape kind', id="changed kind"),
    pytest.param([[red_box()], [red_box(color="#12345g")]], [1.0], [], [], "bad hex color: #12345g", id="hex"),
    pytest.param([[red_box()], [red_box(color="#fff")]], [1.0], [], [],
                 'unknown color "#fff" — use a name or #rrggbb', id="short hex"),
    pytest.param([[red_box()], [red_box(edge="Black", edge_w=1.0)]], [1.0], [], [],
                 'unknown color "Black" — use a name or #rrggbb', id="edge"),
    pytest.param([[red_box()], [red_box(pivot="Center")]], [1.0], [], [],
                 'unknown pivot "Center" — use center, top, bottom, left or right', id="pivot"),
    pytest.param([[red_box()], [red_box(x=101.0)]], [1.0], [], [("b?x", "zig\"zag", {}), ("*", "linear", {})],
                 'unknown motion path "zig\\"zag" — use "straight", "linear", "fall" or "lift_carry_drop"',
                 id="motion path"),
]


@pytest.mark.parametrize("scenes, durations, cameras, rules, message", FAILURES)
def test_failures_reach_python_unchanged(tmp_path, scenes, durations, cameras, rules, message):
    with pytest.raises(ValueError) as raised:
        frame(tmp_path, scenes, durations, 0.0, cameras, rules)
    assert str(raised.value) == message


@pytest.mark.parametrize("scenes, rules", [
    # Only the later shape's pivot is read.
    pytest.param([[red_box(pivot="Center")], [red_box()]], [], id="earlier pivot"),
    # An unknown path is never reported for an item that stands still.
    pytest.param([[red_box()], [red_box(x=100.00005)]], [("*", "zigzag", {})], id="still item"),
    # A misspelt outline colour without an outline, and on lines.
    pytest.param([[red_box(edge="blak")], [shape("l", "line", color="red", edge="blak", edge_w=2.0)]], [],
                 id="unread edge"),
])
def test_values_that_are_never_read_do_not_fail(tmp_path, scenes, rules):
    frame(tmp_path, scenes, [1.0], 0.5, rules=rules)


def test_camera_zooms_onto_the_focus_and_leaves_fixed_items(tmp_path):
    # Box (250, 175)-(350, 225) at zoom 12.8 fills the width and spans y 40 to 680.
    scene = [red_box(x=300.0, y=200.0, w=100.0, h=50.0),
             shape("hud", "rect", x=40.0, y=50.0, w=20.0, h=20.0, color="blue", layer=1)]
    cameras = [focus(["box", "ghost"], fixed=["hud"])] * 2
    rgba = frame(tmp_path, [scene, scene], [1.0], 0.5, cameras)
    assert [at(rgba, x, y) for x, y in [(2, 360), (1277, 360), (640, 42), (640, 677)]] == [RED] * 4
    assert at(rgba, 640, 37) == BLACK and at(rgba, 640, 682) == BLACK
    assert at(rgba, 40, 50) == BLUE, "the fixed item keeps its place and size, over the zoomed box"
    assert at(rgba, 40, 65) == RED


def test_drawing_order_is_layer_then_byte_wise_name(tmp_path):
    # Both pairs overlap at x 150: list order says nothing, layer and name decide.
    scene = [red_box("top", x=130.0, layer=1), red_box("under", x=170.0, color="blue", layer=0),
             red_box("a", x=130.0, y=300.0), red_box("B", x=170.0, y=300.0, color="blue")]
    rgba = frame(tmp_path, [scene, scene], [1.0], 0.5)
    assert at(rgba, 150, 100) == RED
    assert at(rgba, 150, 300) == RED, "B sorts before a"


def test_entering_and_leaving_items_fade_in_place(tmp_path):
    rgba = frame(tmp_path, [[red_box("old", x=100.0)], [red_box("new", x=300.0)]], [2.0], 0.5)
    assert at(rgba, 100, 100) == (191, 0, 0, 255)
    assert at(rgba, 300, 100) == (64, 0, 0, 255)


@pytest.mark.parametrize("path, params, seconds, centre", [
    ("fall", {}, 0.5, (150, 125)),
    ("straight", {}, 0.25, (112.5, 112.5)),
    ("linear", {}, 0.25, (125, 125)),
    # Lift 40 above the higher end in the first third, carry across in the second.
    ("lift_carry_drop", {}, 1.0 / 3.0, (100, 60)),
    ("lift_carry_drop", {"clearance": 10}, 2.0 / 3.0, (200, 90)),
])
def test_motion_paths_place_a_moving_item(tmp_path, path, params, seconds, centre):
    dot = dict(kind="circle", r=6.0, color="red")
    scenes = [[shape("dot", x=100.0, y=100.0, **dot)], [shape("dot", x=200.0, y=200.0, **dot)]]
    rgba = frame(tmp_path, scenes, [1.0], seconds, rules=[("d*", path, params)])
    cx, cy = round(centre[0]), round(centre[1])
    assert at(rgba, cx, cy) == RED
    assert at(rgba, cx + 9, cy) == BLACK and at(rgba, cx - 9, cy) == BLACK
    assert at(rgba, cx, cy + 9) == BLACK and at(rgba, cx, cy - 9) == BLACK


def test_plain_kind_outlines(tmp_path):
    wedge = dict(x=300.0, y=400.0, x2=0.0, y2=90.0, w=100.0, h=100.0, color="red")
    scenes = [
        [shape("arc", "arc", r=0.0, **wedge), red_box("round", x=600.0, y=400.0, w=40.0, h=20.0, r=50.0)],
        [shape("arc", "arc", r=1.0, **wedge), red_box("round", x=600.0, y=400.0, w=40.0, h=20.0, r=50.0)],
    ]
    rgba = frame(tmp_path, scenes, [1.0], 1.0)
    # A pie wedge from 0 degrees (up) clockwise to 90 (right): the upper right quarter only.
    assert at(rgba, 330, 370) == RED
    assert [at(rgba, x, y) for x, y in [(270, 370), (330, 430), (270, 430)]] == [BLACK] * 3
    # A corner radius larger than the box is clamped to half the shorter side (10).
    assert at(rgba, 581, 391) == BLACK and at(rgba, 600, 391) == RED and at(rgba, 581, 400) == RED


def test_cut_events_start_the_next_transition_from_their_scene(tmp_path):
    scenes = [[red_box(x=100.0)], [red_box(x=300.0)], [red_box(x=500.0)]]
    rgba = frame(tmp_path, scenes, [0.0, 3.0], 0.0)
    assert at(rgba, 300, 100) == RED and at(rgba, 100, 100) == BLACK
