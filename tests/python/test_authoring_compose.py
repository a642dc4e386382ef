"""Groups, arrows, attached labels, relative placement and timing, read from the recorded
scenes the engine gets."""
import pytest

import morvanta
from morvanta.compose import item_box


def scene(ex, index=-1):
    return {shape["item"]: shape for shape in ex.scenes[index]}


def test_arrows_stop_short_of_outlines_and_follow_their_items():
    ex = morvanta.Explanation()
    a = ex.circle("a", x=100, y=300, r=40)
    b = ex.rect("b", x=500, y=300, w=100, h=60)
    ex.arrow("ab", a, b, gap=5, head=20)
    ex.arrow("free", (0, 0), (0, 100), head=0)
    ex.opening()
    shapes = scene(ex)
    assert (shapes["ab"]["x"], shapes["ab"]["y"]) == (145, 300)
    tip = shapes["ab~head"]
    assert (tip["x"], tip["y"]) == (445, 300)  # 50 to b's left side, less the gap
    assert shapes["ab"]["x2"] == pytest.approx(445 - 16)  # the shaft ends under the head
    assert (shapes["free"]["x2"], shapes["free"]["y2"]) == (0, 100) and "free~head" not in shapes
    b.y = 600
    ex.event(1)
    tip = scene(ex)["ab~head"]
    assert tip["y"] > 500 and tip["x"] < 500  # re-aimed at b's new place
    ex.remove(a)  # the arrow goes with an item it points from
    assert "ab" not in ex


def test_labels_keep_their_side_and_fade_with_their_item():
    ex = morvanta.Explanation()
    node = ex.circle("node", x=300, y=300, r=40, layer=1)
    edge = ex.line("edge", x=100, y=500, x2=500, y2=500)
    ex.label("name", "A", on=node, gap=10, size=20)
    ex.label("w", "7", on=edge, pill="black", size=20)
    ex.opening()
    shapes = scene(ex)
    height = morvanta.measure("A", 20)[1]
    assert shapes["name~text"]["x"] == 300
    assert shapes["name~text"]["y"] == pytest.approx(300 - 40 - 10 - height / 2)
    assert shapes["name~text"]["layer"] == 2  # above its item
    assert (shapes["w"]["x"], shapes["w"]["y"], shapes["w"]["color"]) == (300, 500, "black")
    node.x, node.opacity = 700, 0.5
    ex.event(1)
    shapes = scene(ex)
    assert shapes["name~text"]["x"] == 700 and shapes["name~text"]["opacity"] == 0.5


def test_next_to_align_and_arrange_place_boxes():
    ex = morvanta.Explanation()
    a = ex.rect("a", x=100, y=100, w=40, h=40)
    b = ex.rect("b", x=0, y=0, w=20, h=60)
    morvanta.next_to(b, a, "right", gap=10)
    assert (b.x, b.y) == (140, 100)
    morvanta.next_to(b, a, "below", gap=0)
    assert (b.x, b.y) == (100, 150)
    morvanta.align([a, b], "left", to=0)
    assert item_box(a).x0 == item_box(b).x0 == 0
    cells = [ex.rect(f"c{i}", w=10 + i, h=10) for i in range(5)]
    morvanta.arrange(cells, "row", gap=5, x=200, y=50)
    boxes = [item_box(c) for c in cells]
    assert [round(b1.x0 - b0.x1, 6) for b0, b1 in zip(boxes, boxes[1:])] == [5] * 4
    assert (boxes[0].x0 + boxes[-1].x1) / 2 == 200 and {b.center[1] for b in boxes} == {50}
    morvanta.arrange(cells, "grid", columns=2, gap=0, x=0, y=0)
    assert [(round(c.x, 3), c.y) for c in cells] == [(-6.5, -10), (7, -10), (-6.5, 0), (7, 0), (-6.5, 10)]


@pytest.mark.parametrize("anchor, left", [("left", 100), ("center", None), ("right", None)])
def test_text_anchors_put_an_end_on_x(anchor, left):
    text = morvanta.Explanation().text("t", "words", x=100, size=30, anchor=anchor)
    box = item_box(text)
    edge = {"left": box.x0, "center": box.center[0], "right": box.x1}[anchor]
    assert edge == pytest.approx(100)


def test_groups_move_fade_recolour_and_scale_as_one():
    ex = morvanta.Explanation()
    a = ex.rect("a", x=100, y=100, w=20, h=20)
    line = ex.line("l", x=100, y=100, x2=210, y2=100)
    g = ex.group("g", a, line)
    assert (g.x, g.y) == (150, 100)  # the middle of the items' boxes
    g.x = 250
    assert (a.x, line.x, line.x2) == (200, 200, 310)
    g.opacity, g.color = 0.5, "tomato"
    assert a.opacity == line.opacity == 0.5 and a.color == line.color == "#ff6347"
    g.scale = 2
    assert (a.x, a.w, line.x2, line.width) == (150, 40, 370, 4)
    g.rotate = 90
    assert (round(a.x, 6), round(a.y, 6), a.rotate) == (250, 0, 90)


def test_wait_holds_the_picture_and_keeps_pending_changes():
    ex = morvanta.Explanation()
    box = ex.rect("box", x=0)
    ex.opening()
    box.x = 100
    ex.wait(2)
    ex.event(1)
    assert [s[0]["x"] for s in ex.scenes] == [0, 0, 100] and ex.durations == [2, 1]


def test_the_camera_holds_until_pointed_back_at_the_whole_frame():
    ex = morvanta.Explanation()
    box = ex.rect("box", x=100, y=100)
    ex.opening()
    ex.focus(box)
    for x in (100, 200):
        box.x = x
        ex.event(1)
    ex.focus()
    ex.event(1)
    assert [s[0]["x"] for s in ex.scenes] == [100, 640, 640, 200]  # following it, then not
    assert ex.cameras == [None] * 4


def test_timing_keys_reach_the_engine_for_the_next_event_only():
    ex = morvanta.Explanation()
    a, b = ex.rect("a", x=100), ex.rect("b", x=300)
    ex.label("la", "a", on=a)
    ex.opening()
    ex.swap(a, b, clearance=50)
    ex.event(1, spans={b: (0.5, 1)})
    shapes = scene(ex)
    assert shapes["a"]["motion"] == shapes["la~text"]["motion"] == ("lift_carry_drop", {"clearance": 50.0})
    assert shapes["b"]["motion"] == ("lift_carry_drop", {"clearance": -50.0})
    assert shapes["b"]["span"] == (0.5, 1) and "span" not in shapes["a"]
    ex.event(1)
    assert all("span" not in s and "motion" not in s for s in ex.scenes[-1])
