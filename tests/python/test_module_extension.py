"""The optional shape keys `span`, `motion`, `end_motion`, `trace`, `along`, `morph`, `own_colors`, `font`
and `faithful`: read from plain dicts only, after the 21 fields; explanations without them draw
as before."""
import pytest

from conftest import SHAPE_FIELDS, Recording
from morvanta import _morvanta
from test_render_support import box, mixed_scenes, pixel, read_png

RED = (255, 0, 0, 255)


def still(tmp_path, scenes, seconds, rules=()):
    out = tmp_path / "still.png"
    _morvanta.render_frame_png(scenes, [], list(rules), [1.0] * (len(scenes) - 1), seconds, str(out))
    return out.read_bytes()


def rgba(tmp_path, scenes, seconds, rules=()):
    still(tmp_path, scenes, seconds, rules)
    return read_png(tmp_path / "still.png")[3]


def with_keys(scenes, **keys):
    return [[dict(s, **keys) for s in scene] for scene in scenes]


def test_records_without_the_keys_or_with_neutral_ones_draw_bit_for_bit_alike(tmp_path):
    scenes = mixed_scenes()
    for seconds in (0.3, 1.5):
        plain = still(tmp_path, scenes, seconds)
        assert still(tmp_path, with_keys(scenes, span=None, motion=None, end_motion=None, trace=None, along=None,
                                         font=None), seconds) == plain
        assert still(tmp_path, with_keys(scenes, span=(0.0, 1.0), font="mono"), seconds) == plain
        assert still(tmp_path, with_keys(scenes, font="serif"), seconds) != plain
        # Only exact dicts have the keys: a subclass is asked for the 21 fields and nothing more.
        asking = [[Recording(s, span=(0.9, 1.0), motion=("fall", {}), end_motion=("fall", {}), trace=0.5,
                             along=[0.0, 0.0],
                             font="serif") for s in scene] for scene in scenes]
        assert still(tmp_path, asking, seconds) == plain
        assert all(s.asked == SHAPE_FIELDS for scene in asking for s in scene)


def test_a_span_holds_the_item_until_its_window_opens(tmp_path):
    scenes = [[box(100.0)], [dict(box(300.0), span=(0.5, 1.0))]]
    held = rgba(tmp_path, scenes, 0.4)
    assert pixel(held, 1280, 100, 360) == RED and pixel(held, 1280, 200, 360) != RED
    assert pixel(rgba(tmp_path, scenes, 0.75), 1280, 200, 360) == RED  # halfway through its window


def test_an_own_motion_replaces_the_rules(tmp_path):
    moved = [[box(100.0)], [dict(box(300.0), y=560.0, motion=("fall", {}))]]
    fallen = rgba(tmp_path, moved, 0.5, rules=[("*", "zigzag", {})])
    assert pixel(fallen, 1280, 200, 410) == RED  # (200, 360 + 200 × 0.25)


def test_an_end_motion_carries_a_lines_end_on_its_own_path(tmp_path):
    # The end goes from (300, 360) to (500, 360) over a bar 200 high; the origin stays put.
    line = dict(box(100.0), kind="line", x2=300.0, y2=360.0, w=6.0)
    scenes = [[line], [dict(line, x2=500.0, end_motion=("lift_carry_drop", {"clearance": 200.0}))]]
    lifted = rgba(tmp_path, scenes, 1 / 3)
    # From (100, 360) up to (300, 160): the chord's middle is lit, the straight line's is not.
    assert pixel(lifted, 1280, 200, 260) == RED and pixel(lifted, 1280, 200, 360) != RED
    carried = rgba(tmp_path, scenes, 0.5)
    assert pixel(carried, 1280, 250, 260) == RED  # halfway to (400, 160)
    assert rgba(tmp_path, [[line], [dict(line, x2=500.0, end_motion=("straight", {}))]], 0.5) == \
        rgba(tmp_path, [[line], [dict(line, x2=500.0)]], 0.5)


BAD_VALUES = [
    ("span", "0.5", "'str' object cannot be converted to a list"),
    ("span", 0.5, "'float' object cannot be converted to 'Sequence'"),
    ("span", (0.5,), "expected 2 values, got 1"),
    ("span", (0.5, "1"), "must be real number, not str"),
    ("motion", ("fall",), "expected 2 values, got 1"),
    ("motion", (3, {}), "'int' object cannot be converted to 'str'"),
    ("motion", ("fall", [("clearance", 3)]), "'list' object cannot be converted to 'dict'"),
    ("end_motion", ("fall",), "expected 2 values, got 1"),
    ("trace", "0.5", "must be real number, not str"),
    ("along", [(1.0, 2.0)], "must be real number, not tuple"),
    ("along", "1, 2", "'str' object cannot be converted to a list"),
    ("morph", ("f",), "expected 2 values, got 1"),
    ("morph", ("", [(0,)]), "expected 2 values, got 1"),
    ("morph", ("", [(-1, 0)]), "glyph index -1 is negative"),
    ("own_colors", 1, "'int' object cannot be converted to 'bool'"),
    ("font", 3, "'int' object cannot be converted to 'str'"),
    ("faithful", 1, "'int' object cannot be converted to 'bool'"),
]
ADVICE = {"span": "(start, end), two numbers from 0 to 1", "motion": "(path, {parameter: number})",
          "end_motion": "(path, {parameter: number})",
          "trace": "a number from 0 to 1", "along": "a flat list of numbers x0, y0, x1, y1, …",
          "morph": "(item, [(earlier glyph, later glyph), ...])", "own_colors": "True or False",
          "font": 'a font name such as "sans"',
          "faithful": "True or False"}


@pytest.mark.parametrize("key, value, cause", BAD_VALUES)
def test_values_of_the_wrong_type_name_the_item(tmp_path, key, value, cause):
    scenes = [[box(100.0)], [dict(box(300.0), **{key: value})]]
    with pytest.raises(TypeError) as raised:
        still(tmp_path, scenes, 0.5)
    assert str(raised.value) == f"argument 'scenes': bad {key} on item \"box\" — give {ADVICE[key]}"
    assert cause in str(raised.value.__cause__)


@pytest.mark.parametrize("extra, message", [
    (dict(span=(0.75, 0.25)), 'span (0.75, 0.25) on item "box" — give 0 ≤ start ≤ end ≤ 1'),
    (dict(motion=("hop", {})), 'unknown motion path "hop" on item "box" — use "straight", "linear", '
                               '"fall" or "lift_carry_drop"'),
    (dict(motion=("fall", {"clearance": 2})),
     'motion path "fall" on item "box" takes no parameters, not "clearance"'),
    (dict(end_motion=("fall", {})), 'item "box" is a "rect" — only a line takes end_motion'),
])
def test_values_out_of_range_name_the_item(tmp_path, extra, message):
    with pytest.raises(ValueError) as raised:
        still(tmp_path, [[box(100.0)], [dict(box(100.0), **extra)]], 0.5)
    assert str(raised.value) == message


def test_an_unknown_font_names_the_item_and_the_fonts_there_are(tmp_path):
    text = dict(box(100.0), kind="text", text="Hi", size=20.0, font="comic")
    with pytest.raises(ValueError) as raised:
        still(tmp_path, [[text], [text]], 0.5)
    assert str(raised.value) == ('unknown font "comic" on item "box" — Morvanta draws mono, '
                                 "mono-bold, sans, sans-bold, serif, serif-bold")


# A filled and stroked square beside a label: the engine's own import keeps the fill only and
# redraws the label upright; the faithful one adds the stroke band and draws the label as outlines.
DRAWING = ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40">'
           '<rect x="5" y="5" width="30" height="30" fill="#ff0000" stroke="#0000ff" stroke-width="6"/>'
           '<text x="60" y="28" font-size="20" fill="#00ff00">ab</text></svg>')


def test_faithful_drawings_differ_and_false_or_none_draw_as_without_the_key(tmp_path):
    path = tmp_path / "d.svg"
    path.write_text(DRAWING)
    drawing = dict(box(640.0), item="d", kind="svg", text=str(path), w=500.0, h=500.0, color="", r=1.0)
    scenes = [[drawing], [drawing]]
    plain = still(tmp_path, scenes, 0.5)
    for neutral in (None, False):
        assert still(tmp_path, with_keys(scenes, faithful=neutral), 0.5) == plain
    assert still(tmp_path, with_keys(scenes, faithful=True), 0.5) != plain
    faithful = read_png(tmp_path / "still.png")[3]
    # The stroke band around the square: 500 / 100 = 5 pixels a unit, the drawing's centre (52.5,
    # 20) at (640, 360); the band's outer edge at x = 2 is 253 pixels left of the centre.
    assert pixel(faithful, 1280, 640 - 250, 360) == (0, 0, 255, 255)
    assert pixel(faithful, 1280, 640 - 175, 360) == RED

