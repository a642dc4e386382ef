"""Round trips through the engine: what the API places is where the frame shows it."""
import shutil
from pathlib import Path

import pytest

np = pytest.importorskip("numpy")
PIL = pytest.importorskip("PIL.Image")

import morvanta  # noqa: E402
from morvanta.script import load_explanation  # noqa: E402

EXAMPLES = Path(__file__).resolve().parents[2] / "examples"
BLUE = (89, 153, 230)  # the palette's "blue"
BLACK = (0, 0, 0)


def still(ex, seconds, tmp_path, scale=1.0):
    out = ex.still(seconds, tmp_path / f"still_{seconds}_{scale}.png", scale=scale)
    return np.asarray(PIL.open(out).convert("RGB")).astype(int)


def colour_at(frame, x, y):
    return tuple(frame[round(y), round(x)])


def near(actual, expected, tolerance=3):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


@pytest.mark.parametrize("scale", [1.0, 0.5])
def test_example_boxes_are_drawn_where_the_api_placed_them(tmp_path, scale):
    ex = load_explanation(EXAMPLES / "bubble_sort.py")
    frame = still(ex, 0, tmp_path, scale)
    assert frame.shape == (round(720 * scale), round(1280 * scale), 3)
    boxes = [shape for shape in ex.scenes[0] if shape["kind"] == "rect" and shape["opacity"] > 0]
    assert len(boxes) == 6
    for box in boxes:
        # A corner of the box, clear of its rounded edge and of its number.
        inside = ((box["x"] + 0.3 * box["w"]) * scale, (box["y"] - 0.3 * box["h"]) * scale)
        beside = ((box["x"] + 0.6 * box["w"]) * scale, box["y"] * scale)
        assert near(colour_at(frame, *inside), BLUE), box["item"]
        assert colour_at(frame, *beside) == BLACK, box["item"]


def test_focus_holds_until_the_whole_frame_is_asked_for(tmp_path):
    ex = morvanta.Explanation()
    box = ex.rect("box", x=200, y=150, w=160, h=40, color="red")
    ex.text("hud", "hud", x=640, y=650, size=30)
    ex.opening()
    ex.focus(box, pad=0, fixed=["hud"])
    ex.event(1)
    ex.event(1)
    ex.focus()
    ex.event(1)
    zoomed, held, back = still(ex, 1, tmp_path), still(ex, 2, tmp_path), still(ex, 3, tmp_path)
    # 160 × 40 zoomed 8 times to fill the width: 1280 × 320 around the middle of the room
    # above the fixed caption.
    assert colour_at(zoomed, 640, 160) == colour_at(zoomed, 5, 460) == (255, 0, 0)
    assert colour_at(zoomed, 640, 140) == colour_at(zoomed, 640, 480) == BLACK
    assert np.array_equal(zoomed, held)
    assert colour_at(back, 640, 300) == BLACK
    assert colour_at(back, 200, 150) == (255, 0, 0)
    # The fixed caption is drawn in the same place whatever the camera does.
    assert np.array_equal(zoomed[620:680], back[620:680])


def test_a_changed_text_shows_its_new_words_when_the_event_ends(tmp_path):
    changed = morvanta.Explanation()
    caption = changed.text("caption", "before", x=640, y=360, size=60)
    changed.opening()
    caption.text = "after"
    changed.event(1)
    plain = morvanta.Explanation()
    plain.text("caption", "after", x=640, y=360, size=60)
    plain.opening()
    plain.event(1)
    assert np.array_equal(still(changed, 1, tmp_path / "a"), still(plain, 1, tmp_path / "b"))
    assert not np.array_equal(still(changed, 0, tmp_path / "a"), still(plain, 0, tmp_path / "b"))


def test_every_plain_kind_draws_with_its_defaults(tmp_path):
    ex = morvanta.Explanation()
    makers = [ex.rect, ex.circle, ex.arc, ex.text]
    for i, make in enumerate(makers):
        make(f"k{i}", x=160 + 240 * i, y=200)
    ex.line("line", x=100, y=500, x2=400, y2=500)
    ex.polygon("polygon", [(0, 0), (80, 0), (40, 60)], x=600, y=470)
    ex.curve("curve", [(0, 0), (60, 40), (120, 0)], x=900, y=480, edge_w=3)
    ex.opening()
    ex.event(1)
    frame = still(ex, 1, tmp_path)
    for x, y in [(160, 200), (400, 200), (250, 500), (640, 480)]:  # rect, circle, line, polygon
        assert colour_at(frame, x, y) == (255, 255, 255), (x, y)
    assert frame[440:540, 880:1040].max() > 200  # the curve's stroke


@pytest.mark.parametrize("kind", ["image", "svg"])
def test_pictures_fit_their_box_around_their_position(kind, tmp_path):
    picture = tmp_path / "picture.png"
    PIL.new("RGB", (40, 20), (255, 0, 0)).save(picture)
    drawing = tmp_path / "drawing.svg"
    drawing.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">'
                       '<rect width="100" height="50" fill="#ff0000"/></svg>')
    ex = morvanta.Explanation()
    getattr(ex, kind)("m", picture if kind == "image" else drawing, x=640, y=360, w=200, h=200)
    ex.opening()
    ex.event(1)
    frame = still(ex, 1, tmp_path)
    # 2:1 content in a 200 × 200 box: 200 × 100 around (640, 360).
    assert near(colour_at(frame, 640 + 90, 360 + 40), (255, 0, 0))
    assert colour_at(frame, 640, 360 - 60) == BLACK


def test_formula_draws_at_its_measured_size(tmp_path):
    if shutil.which("typst") is None:
        pytest.skip("typst is not on PATH")
    ex = morvanta.Explanation()
    ex.formula("f", r"x^2 + 1", x=640, y=360, size=120)
    ex.opening()
    ex.event(1)
    lit = np.argwhere(still(ex, 1, tmp_path).sum(axis=2) > 0)
    height, width = lit.max(axis=0) - lit.min(axis=0)
    expected_width, expected_height = morvanta.measure_formula(r"x^2 + 1", 120)
    assert abs(width - expected_width) <= 3 and abs(height - expected_height) <= 3
