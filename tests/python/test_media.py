"""Formula, SVG and image items drawn through the engine: reveal, own colours, labels and the
messages a user sees when media cannot be read."""
import os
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
    # The engine's own mode: the label is redrawn as text, not revealed.
    d = ex.svg("d", drawing_file(tmp_path), x=640, y=360, w=400, h=400, color="red", reveal=0,
               faithful=False)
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


@needs_typst
def test_a_render_typesets_its_formulas_together_and_a_refused_one_alone(tmp_path, monkeypatch):
    # A typst that logs its runs and refuses any document holding "REFUSED".
    log = tmp_path / "runs"
    (tmp_path / "bin").mkdir()
    wrapper = tmp_path / "bin" / "typst"
    wrapper.write_text(f"#!/bin/sh\necho \"$4\" >> {log}\n"
                       f"if grep -q REFUSED \"$4\"; then echo 'error: refused' >&2; exit 1; fi\n"
                       f"exec {shutil.which('typst')} \"$@\"\n")
    wrapper.chmod(0o755)
    monkeypatch.setenv("PATH", f"{tmp_path / 'bin'}:{os.environ['PATH']}")
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    formulas = [r"\alpha_{7} + \beta", r"\frac{\gamma}{7}", r"\sqrt{\delta_7}"]

    def scene(latex):
        ex = morvanta.Explanation()
        for i, text in enumerate(latex):
            ex.formula(f"f{i}", text, x=200 + 300 * i, y=360)
        ex.opening()
        ex.event(1)
        return ex

    still(scene(formulas), 1, tmp_path)
    assert len(log.read_text().splitlines()) == 1  # one run, three pages
    log.unlink()
    with pytest.raises(ValueError) as failure:
        still(scene([*formulas[:2], r"\text{REFUSED}", r"\epsilon_7"]), 1, tmp_path)
    assert str(failure.value).endswith('could not typeset "\\\\text{REFUSED}":\nerror: refused\n')
    # The other new formula is typeset; the refused one fails alone each time it is asked for.
    runs = len(log.read_text().splitlines())
    assert morvanta.measure_formula(r"\epsilon_7", 20)[0] > 0
    assert len(log.read_text().splitlines()) == runs


@pytest.mark.parametrize("latex, colors, message", [
    (r"x + \foo", {}, r'could not read the LaTeX "x + \\foo": unknown command \foo at character 5 — '),
    (r"\frac{a}{b", {}, "missing } for the { at character 9 — "),
    (r"\color{blorp}{x}", {}, "unknown colour blorp at character 8 — "),
    # what `colors` writes in is read too
    ("a + b", {"b": "orange"}, None),
])
def test_formula_latex_is_read_where_the_author_wrote_it(latex, colors, message):
    ex = morvanta.Explanation()
    if message is None:
        ex.formula("f", latex, colors=colors)  # converted only: typst runs at the render
        return
    with pytest.raises(ValueError) as failure:
        ex.formula("f", latex, colors=colors)
    said = str(failure.value)
    assert said.startswith("test_media.py:") and message in said


@pytest.mark.parametrize("name, content, message", [
    ("notes.png", b"hello", '{path} is not a PNG or a JPEG — those are the two Morvanta reads'),
    ("cut.png", b"\x89PNG\r\n\x1a\n", "could not read the image {path}: "),
    ("missing.jpg", None, "the image {name!r} is not there — Morvanta looked for {absolute} "),
])
def test_unreadable_images_fail_where_the_author_named_them(tmp_path, name, content, message):
    path = tmp_path / name
    if content is not None:
        path.write_bytes(content)
    ex = morvanta.Explanation()
    with pytest.raises(ValueError) as failure:
        ex.image("photo", str(path), x=100, y=100)
    text = str(failure.value)
    assert text.startswith("test_media.py:")
    assert message.format(path=f'"{path}"', name=str(path), absolute=path) in text


def test_a_missing_drawing_names_the_folder_a_relative_path_starts_from(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError, match=r"^test_media\.py:\d+: the drawing 'plots/p\.svg' is "
                                         "not there — Morvanta looked for " + str(tmp_path) +
                                         r"/plots/p.svg \(a relative path starts from the current "
                                         "folder, " + str(tmp_path) + r"\)$"):
        morvanta.Explanation().svg("d", "plots/p.svg")


@pytest.mark.parametrize("text, faithful, message", [
    # A label inside a turned group: refused by the engine's own mode only.
    ('<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" height="9"/>'
     '<g transform="rotate(90)"><text>a</text></g></svg>', False,
     ': this SVG turns the label "a", and Morvanta cannot draw turned text'),
    ('<!DOCTYPE svg>\n<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" height="9"/></svg>', False,
     ': document type declarations are not allowed, found one at line 1, column 11 — '),
    ('<!DOCTYPE svg [\n<!ENTITY big "lol">\n]>\n<svg xmlns="http://www.w3.org/2000/svg">&big;</svg>',
     True, ': its document type declaration (line 1, column 11) defines entities of its own, '
           'which Morvanta does not expand — remove the part in square brackets'),
    ('<svg xmlns="http://www.w3.org/2000/svg"><rect width="9"', True,
     ": Error parsing start element tag at line 1, column 55 — open the file in a viewer"),
    ('<svg xmlns="http://www.w3.org/2000/svg"><text x="3" y="3">words only</text></svg>', False,
     " has nothing visible in it"),
])
def test_drawing_failures_read_as_sentences_at_the_authors_line(tmp_path, text, faithful, message):
    path = drawing_file(tmp_path, text)
    with pytest.raises(ValueError) as failure:
        morvanta.Explanation().svg("d", path, x=100, y=100, faithful=faithful)
    said = str(failure.value)
    assert said.startswith("test_media.py:") and str(path) in said and message in said
    assert 'Svg("' not in said and "SvgText(" not in said


PLOT = ('<?xml version="1.0"?>\n<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN"\n'
        '  "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">'
        # a card and its shadow, drawn first and offset to the right: the card lies on top
        '<rect x="20" y="10" width="150" height="80" fill="#000080"/>'
        '<rect x="0" y="0" width="150" height="80" fill="#ff0000" stroke="#00ff00" '
        'stroke-width="10"/>'
        '<text transform="rotate(-90 190 50)" x="190" y="50" font-size="16" fill="#ffff00" '
        'text-anchor="middle">turned</text></svg>')


def test_faithful_drawing_paints_fill_stroke_and_turned_labels_in_file_order(tmp_path):
    ex = morvanta.Explanation()
    # 210 × 100 units (stroke included) fitted into 420 × 420: 2 pixels a unit.
    ex.svg("d", drawing_file(tmp_path, PLOT), x=640, y=360, w=420, h=420)
    ex.opening()
    ex.event(1)
    frame = still(ex, 1, tmp_path)
    # The drawing runs from (-5, -5), the stroke band's corner, down to the shadow's y = 90.
    ink = np.argwhere(frame.sum(axis=2) > 0)
    (top, left), bottom = ink.min(axis=0), ink.max(axis=0)[0]
    k = (bottom - top) / 95
    at = lambda x, y: tuple(frame[round(top + k * (y + 5)), round(left + k * (x + 5))])
    assert at(75, 40) == (255, 0, 0)      # the card's fill, over its shadow
    assert at(160, 85) == (0, 0, 128)     # the shadow where the card is not
    assert at(0, 40) == (0, 255, 0)       # the card's stroke band in its own paint
    assert at(148, 40) == (0, 255, 0)     # the band's inner half, over the fill
    # The turned label stands upright along x = 190: taller than wide.
    yellow = np.argwhere((frame[..., 0] > 200) & (frame[..., 1] > 200) & (frame[..., 2] < 80))
    height, width = yellow.max(axis=0) - yellow.min(axis=0)
    assert height > 2 * width


def test_a_rewritten_file_is_read_again_and_an_unchanged_one_is_not(tmp_path):
    path = drawing_file(tmp_path, '<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" '
                                  'height="9" fill="#ff0000"/></svg>')
    ex = morvanta.Explanation()
    ex.svg("d", path, x=640, y=360, w=100, h=100)
    ex.opening()
    ex.event(1)
    assert tuple(still(ex, 1, tmp_path)[360, 640]) == (255, 0, 0)
    path.write_text(path.read_text().replace("#ff0000", "#0000ff"))
    assert tuple(still(ex, 1, tmp_path)[360, 640]) == (0, 0, 255)
    # Same size, same time stamp: the engine keeps what it read.
    stamp = path.stat()
    path.write_text(path.read_text().replace("#0000ff", "#00ff00"))
    os.utime(path, ns=(stamp.st_atime_ns, stamp.st_mtime_ns))
    assert tuple(still(ex, 1, tmp_path)[360, 640]) == (0, 0, 255)
