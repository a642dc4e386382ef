"""Drawing on (`trace`) and travelling through points (`along`) as the engine reads them."""
import pytest

from morvanta import _morvanta
from test_render_support import box, pixel, read_png, shape

RED = (255, 0, 0, 255)
BLACK = (0, 0, 0, 255)


def frame(tmp_path, scenes, seconds):
    out = tmp_path / "still.png"
    _morvanta.render_frame_png(scenes, [], [], [1.0] * (len(scenes) - 1), seconds, str(out))
    return out.read_bytes()


def rgba(tmp_path, scenes, seconds):
    frame(tmp_path, scenes, seconds)
    return read_png(tmp_path / "still.png")[3]


# One item of each kind that has an outline, moving and changing a little between the scenes.
ITEMS = {
    "rect": lambda k: shape("it", "rect", x=300.0 + 100 * k, y=300.0, w=160.0, h=90.0, color="red",
                            edge="white", edge_w=3.0),
    "round rect": lambda k: shape("it", "rect", x=300.0, y=300.0, w=160.0, h=90.0, r=20.0, color="red"),
    "circle": lambda k: shape("it", "circle", x=400.0, y=300.0 + 50 * k, r=60.0, color="none", edge="cyan",
                              edge_w=4.0, scale_x=1.0 + k, pivot="left"),
    "line": lambda k: shape("it", "line", x=100.0, y=100.0, x2=900.0, y2=500.0 - 200 * k, w=5.0, color="yellow"),
    "polygon": lambda k: shape("it", "polygon", points=[200.0, 200.0, 600.0, 220.0, 400.0, 500.0], w=1.0,
                               color="green", rotate=20.0 * k),
    "curve": lambda k: shape("it", "curve", points=[100.0, 400.0, 300.0, 200.0, 500.0, 420.0, 700.0, 180.0],
                             color="orange", edge_w=4.0),
    "arc": lambda k: shape("it", "arc", x=640.0, y=360.0, x2=0.0, y2=270.0 + 30 * k, w=300.0, h=200.0,
                           color="blue", edge="white", edge_w=2.0, r=1.0),
}


@pytest.mark.parametrize("kind", ITEMS)
def test_at_fraction_one_the_item_draws_byte_for_byte_as_the_plain_item(tmp_path, kind):
    item = ITEMS[kind]
    plain = [[item(0)], [item(1)]]
    drawn_on = [[dict(item(0), trace=0.0)], [item(1)]]
    assert frame(tmp_path, drawn_on, 1.0) == frame(tmp_path, plain, 1.0)
    whole = [[dict(item(0), trace=1.0)], [dict(item(1), trace=1.0)]]
    assert frame(tmp_path, whole, 0.4) == frame(tmp_path, plain, 0.4)
    assert frame(tmp_path, drawn_on, 0.4) != frame(tmp_path, plain, 0.4)


# A red line 800 wide drawn on over one second; eased, it is half drawn at 0.5 s and an eighth
# at 0.25 s (ease(0.25) = 0.125).
@pytest.mark.parametrize("seconds, drawn_to", [(0.25, 300), (0.5, 600), (0.75, 900)])
def test_a_line_is_drawn_from_its_start_to_the_eased_fraction(tmp_path, seconds, drawn_to):
    line = shape("pen", "line", x=200.0, y=360.0, x2=1000.0, y2=360.0, w=8.0, color="red")
    pixels = rgba(tmp_path, [[dict(line, trace=0.0)], [line]], seconds)
    assert pixel(pixels, 1280, drawn_to - 10, 360) == RED
    assert pixel(pixels, 1280, drawn_to + 10, 360) == BLACK


def test_a_filled_shape_is_outlined_first_and_filled_as_the_outline_closes(tmp_path):
    square = shape("sq", "rect", x=640.0, y=360.0, w=200.0, h=200.0, color="red")
    scenes = [[dict(square, trace=0.0)], [square]]
    early = rgba(tmp_path, scenes, 0.5)  # half the outline: top and right edges, no fill yet
    assert pixel(early, 1280, 740, 262) == RED and pixel(early, 1280, 540, 458) == BLACK
    assert pixel(early, 1280, 640, 360) == BLACK
    assert pixel(rgba(tmp_path, scenes, 1.0), 1280, 640, 360) == RED


def test_an_item_travels_through_the_points_not_along_the_chord(tmp_path):
    scenes = [[box(100.0)], [dict(box(500.0), along=[300.0, 160.0])]]
    middle = rgba(tmp_path, scenes, 0.5)  # half the length: the corner point itself
    assert pixel(middle, 1280, 300, 160) == RED and pixel(middle, 1280, 300, 360) == BLACK
    quarter = rgba(tmp_path, scenes, 0.25)  # an eighth of the way: on the first leg
    assert pixel(quarter, 1280, 135, 325) == RED
    assert frame(tmp_path, scenes, 1.0) == frame(tmp_path, [[box(100.0)], [box(500.0)]], 1.0)


def test_the_points_on_the_way_are_framed_by_the_camera_of_the_scene_they_lead_to(tmp_path):
    # The later scene frames a 640 × 360 view about the centre, twice as large: its point
    # (400, 260) is shown at (160, 160), and the box goes from (100, 360) through there to (360, 360).
    view = shape("view", "rect", x=640.0, y=360.0, w=640.0, h=360.0, color="none")
    scenes = [[view, box(100.0)], [view, dict(box(500.0), along=[400.0, 260.0])]]
    out = tmp_path / "still.png"
    _morvanta.render_frame_png(scenes, [None, {"names": ["view"], "pad": 0.0, "min_size": 0.0, "fixed": []}], [], [1.0], 0.5,
                               str(out))
    middle = read_png(out)[3]
    # Half of the way's 492 pixels: 37 past the framed point on the leg towards the end.
    assert pixel(middle, 1280, 186, 186) == RED
    assert pixel(middle, 1280, 301, 293) == BLACK  # where the point unframed would have led


@pytest.mark.parametrize("extra, message", [
    (dict(trace=1.5), 'trace 1.5 on item "box" — give a fraction of the outline from 0 to 1'),
    (dict(along=[1.0, 2.0, 3.0]), 'along on item "box" has 3 values — give x, y pairs'),
    (dict(along=[1.0, float("nan")]), 'along on item "box" holds a value that is not finite — give finite '
                                      'x, y pairs'),
    (dict(along=[1.0, 2.0], motion=("linear", {})), 'item "box" has both along and motion — give one path '
                                                   'for the event'),
])
def test_bad_values_name_the_item(tmp_path, extra, message):
    with pytest.raises(ValueError) as raised:
        frame(tmp_path, [[box(100.0)], [dict(box(200.0), **extra)]], 0.5)
    assert str(raised.value) == message


def test_text_and_media_have_no_outline_to_draw_on(tmp_path):
    words = shape("words", "text", x=100.0, y=100.0, text="hi", size=20.0, trace=0.5)
    with pytest.raises(ValueError, match='trace on item "words" — a "text" item has no outline'):
        frame(tmp_path, [[words], [words]], 0.5)
