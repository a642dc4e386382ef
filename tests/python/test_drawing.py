"""Drawing items on and off, and moving them along paths, through the package."""
import pytest

import morvanta
from morvanta.drawing import catmull_rom, path_points
from test_render_support import pixel, read_png

YELLOW = (243, 217, 76, 255)  # the engine's "yellow"


def still(ex, tmp_path, seconds):
    out = ex.still(seconds, tmp_path / "still.png")
    return read_png(out)[3]


def shapes_of(ex, scene, name):
    return [s for s in ex.scenes[scene] if s["item"] == name]


def test_draw_is_recorded_as_the_trace_only_while_the_item_is_not_whole():
    ex = morvanta.Explanation()
    box = ex.rect("box", draw=0.3)
    assert box.shape()["trace"] == 0.3
    box.draw = 1
    assert "trace" not in box.shape()
    with pytest.raises(ValueError, match="runs from 0"):
        box.draw = 1.5
    arrow = ex.arrow("arrow", (0, 0), (100, 0), draw=0.5)
    assert [s["trace"] for _, s in arrow.records()] == [0.5, 0.5]


def test_create_draws_new_items_from_nothing_and_other_kinds_fade_or_reveal():
    ex = morvanta.Explanation()
    ex.opening()
    ring = morvanta.Circle("ring", x=100, y=100, r=40)
    words = ex.text("words", "hello", x=300, y=100)
    ex.create(ring, words)
    ex.event(1.0)
    assert "ring" in ex
    [before] = shapes_of(ex, 0, "ring")
    assert before["trace"] == 0.0 and before["opacity"] == 1.0
    assert "trace" not in shapes_of(ex, 1, "ring")[0]
    assert shapes_of(ex, 0, "words")[0]["opacity"] == 0.0
    with pytest.raises(ValueError, match="'ring' is already shown"):
        ex.create(ring)


def test_items_of_the_opening_scene_start_there_undrawn():
    ex = morvanta.Explanation()
    box = ex.rect("box")
    ex.opening()
    ex.create(box)
    ex.event(1.0)
    assert shapes_of(ex, 0, "box")[0]["trace"] == 0.0 and "trace" not in shapes_of(ex, 1, "box")[0]


def test_uncreate_draws_items_off_then_takes_them_off_the_stage():
    ex = morvanta.Explanation()
    line = ex.line("line", x2=100)
    ex.opening()
    ex.uncreate(line)
    ex.event(1.0)
    assert shapes_of(ex, 1, "line")[0]["trace"] == 0.0
    assert "line" not in ex
    ex.event(1.0)
    assert shapes_of(ex, 2, "line")[0]["opacity"] == 0.0  # gone: it fades out, already undrawn


def test_a_half_drawn_curve_at_half_the_event(tmp_path):
    ex = morvanta.Explanation()
    ex.opening()
    ex.curve("c", [(100, 360), (1100, 360)], color="yellow", edge_w=6)
    ex.create(ex["c"])
    ex.event(1.0)
    pixels = still(ex, tmp_path, 0.5)
    assert pixel(pixels, 1280, 580, 360) == YELLOW
    assert pixel(pixels, 1280, 620, 360)[:3] == (0, 0, 0)


def test_along_a_curve_keeps_the_item_on_the_curve_and_leaves_it_at_the_end(tmp_path):
    ex = morvanta.Explanation()
    hill = ex.curve("hill", [(0, 0), (300, -300), (600, 0)], x=340, y=500, color="grey")
    dot = ex.circle("dot", x=340, y=500, r=10, color="yellow", layer=1)
    ex.label("tag", "P", on=dot)
    ex.opening()
    ex.along(dot, hill)
    ex.event(1.0)
    assert (dot.x, dot.y) == (940, 500)
    [record] = shapes_of(ex, 1, "dot")
    route = record["along"]
    assert route[-2:] == [940.0, 500.0] and len(route) > 10
    # The label travels the same route at its own distance above the dot.
    [label] = shapes_of(ex, 1, "tag~text")
    assert label["along"][1] - route[1] == pytest.approx(label["y"] - 500)
    pixels = still(ex, tmp_path, 0.5)  # halfway along the curve: its top, far above the chord
    assert pixel(pixels, 1280, 640, 200) == YELLOW


def test_route_along_takes_points_and_only_along_does():
    ex = morvanta.Explanation()
    dot = ex.circle("dot")
    ex.opening()
    with pytest.raises(TypeError, match="takes no points"):
        ex.route(dot, "linear", [(1, 2)])
    with pytest.raises(TypeError, match=r"\[1\] must be an \(x, y\) point"):
        ex.route(dot, "along", [(1, 2), (3,)])
    ex.route(dot, "linear")
    ex.route(dot, "along", [(50, 50)])  # replaces the route given before
    dot.x = 100
    ex.event(1.0)
    [record] = shapes_of(ex, 1, "dot")
    assert record["along"] == [50.0, 50.0] and "motion" not in record


def test_path_points_follow_the_engines_curve_through_its_vertices():
    points = catmull_rom([(0, 0), (10, 10), (20, 0)], closed=False)
    assert points[0] == (0, 0) and points[-1] == (20, 0) and (10, 10) in points
    assert len(points) == 2 * 16 + 1
    line = morvanta.Line("l", x=1, y=2, x2=3, y2=4)
    assert path_points(line) == [(1, 2), (3, 4)]
    tri = morvanta.Polygon("t", [(0, 0), (4, 0), (0, 3)], x=10, y=10)
    assert path_points(tri) == [(10, 10), (14, 10), (10, 13), (10, 10)]
    quarter = path_points(morvanta.Arc("a", x=0, y=0, w=20, h=20, start=0, end=90))
    assert quarter[0] == pytest.approx((0, -10)) and quarter[-1] == pytest.approx((10, 0))
