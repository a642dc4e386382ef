"""Formula, SVG and image items drawn through the engine: reveal, own colours, labels and the
messages a user sees when media cannot be read."""
import shutil

import pytest

np = pytest.importorskip("numpy")
PIL = pytest.importorskip("PIL.Image")

import morvanta  # noqa: E402
from morvanta import _morvanta  # noqa: E402

needs_typst = pytest.mark.skipif(shutil.which("typst") is None, reason="typst is not on PATH")

DRAWING = ('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">'
           '<rect x="0" y="0" width="90" height="100" fill="#ff0000"/>'
           '<linearGradient id="g"/><rect x="110" y="0" width="90" height="100" fill="url(#g)"/>'
           '<text x="150" y="60" font-size="30" fill="#00ff00" text-anchor="middle">Hi</text>'
           '</svg>')


def still(ex, seconds, tmp_path):
    out = ex.still(seconds, tmp_path / f"still_{seconds}.png")
    return np.asarray(PIL.open(out).convert("RGB")).astype(int)


def drawing_file(tmp_path, text=DRAWING):
    path = tmp_path / "drawing.svg"
    path.write_text(text)
    return path


def test_drawing_keeps_its_colours_and_redraws_its_labels(tmp_path):
    ex = morvanta.Explanation()
    # 200 × 100 units fitted into 400 × 400: 2 pixels a unit around (640, 360).
    ex.svg("d", drawing_file(tmp_path), x=640, y=360, w=400, h=400)
    ex.opening()
    ex.event(1)
    frame = still(ex, 1, tmp_path)
    assert tuple(frame[330, 500]) == (255, 0, 0)      # own colour of the left rectangle
    assert tuple(frame[330, 800]) == (255, 255, 255)  # no colour of its own: the item's white
    assert tuple(frame[360, 640]) == (0, 0, 0)        # the gap between them
    label = frame[330:370, 720:800]
    assert ((label[..., 0] < 60) & (label[..., 1] > 200)).sum() > 20  # green text on the white


def test_reveal_fades_outlines_in_left_to_right(tmp_path):
    ex = morvanta.Explanation()
    d = ex.svg("d", drawing_file(tmp_path), x=640, y=360, w=400, h=400, color="red", reveal=0)
    ex.opening()
    d.reveal = 1
    ex.event(2)
    ex.event(1)
    # Two outlines: R runs 0 -> 6; halfway the left one is 3/4 shown, the right one half.
    middle, end = still(ex, 1, tmp_path), still(ex, 2.5, tmp_path)
    assert abs(middle[330, 500][0] - 0.75 * 255) <= 2
    assert abs(middle[330, 800][0] - 0.5 * 255) <= 2
    assert tuple(end[330, 800]) == (255, 0, 0)
    assert tuple(still(ex, 0, tmp_path)[330, 500]) == (0, 0, 0)


@needs_typst
def test_formula_traced_then_filled(tmp_path):
    ex = morvanta.Explanation()
    f = ex.formula("f", r"\sum_{k=1}^{n} k", x=640, y=360, size=80, color="yellow", reveal=0,
                   draw_width=3)
    ex.opening()
    f.reveal = 1
    ex.event(2)
    ex.event(1)
    lit = np.argwhere(still(ex, 2.5, tmp_path).sum(axis=2) > 0)
    height, width = lit.max(axis=0) - lit.min(axis=0)
    expected = morvanta.measure_formula(r"\sum_{k=1}^{n} k", 80)
    # The fill alone remains: the glyphs' own extent, no pen around it.
    assert abs(width - expected[0]) <= 3 and abs(height - expected[1]) <= 3
    assert still(ex, 0, tmp_path).max() == 0


@needs_typst
def test_measure_formula_scales_with_size_and_reports_bad_latex():
    w1, h1 = _morvanta.measure_formula("x^2", 10)
    w2, h2 = _morvanta.measure_formula("x^2", 20)
    assert w1 > 0 and h1 > 0
    assert w2 == pytest.approx(2 * w1) and h2 == pytest.approx(2 * h1)
    # The package's sizes are text sizes: typst's 11 pt text is one engine unit.
    assert morvanta.measure_formula("x^2", 110) == pytest.approx((w1, h1))
    with pytest.raises(ValueError, match=r'^could not (read the LaTeX|typeset) "\\\\frac\{"'):
        _morvanta.measure_formula(r"\frac{", 10)


@pytest.mark.parametrize("name, content, message", [
    ("notes.png", b"hello", '{path} is not a PNG or a JPEG — those are the two Morvanta reads'),
    ("cut.png", b"\x89PNG\r\n\x1a\n", "could not read the image {path}: "),
    ("missing.jpg", None, "could not read the image {path}: No such file or directory (os error 2)"),
])
def test_unreadable_images_fail_with_the_users_message(tmp_path, name, content, message):
    path = tmp_path / name
    if content is not None:
        path.write_bytes(content)
    ex = morvanta.Explanation()
    ex.image("photo", path, x=100, y=100)
    ex.opening()
    ex.event(1)
    with pytest.raises(ValueError) as failure:
        ex.still(0.5, tmp_path / "x.png")
    assert str(failure.value).startswith(message.format(path=f'"{path}"'))


def test_drawing_with_turned_label_is_refused(tmp_path):
    path = drawing_file(tmp_path, '<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" height="9"/>'
                                  '<g transform="rotate(90)"><text>a</text></g></svg>')
    ex = morvanta.Explanation()
    ex.svg("d", path, x=100, y=100)
    ex.opening()
    ex.event(1)
    with pytest.raises(ValueError, match='^"' + str(path) + '": this SVG turns the label "a"'):
        ex.still(0.5, tmp_path / "x.png")
