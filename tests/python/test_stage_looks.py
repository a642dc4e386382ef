"""How the stage looks: the font families text is drawn in, and a stage of any colour whose
default ink follows it; with reference stills of both."""
import os
import shutil
from pathlib import Path

import pytest

np = pytest.importorskip("numpy")
PIL = pytest.importorskip("PIL.Image")

import morvanta  # noqa: E402

GOLDEN = Path(__file__).resolve().parents[1] / "golden" / "stage"


def pixels(path):
    return np.asarray(PIL.open(path).convert("RGB")).astype(int)


def still(ex, tmp_path, name="still.png", seconds=1):
    return pixels(ex.still(seconds, tmp_path / name))


def expect_golden(ex, name, tmp_path):
    """The last frame of `ex` against tests/golden/stage/<name>.png, exactly: same build, same
    picture. MORVANTA_UPDATE_GOLDEN=1 rewrites the reference."""
    actual = ex.still(ex.duration, tmp_path / f"{name}.actual.png")
    golden = GOLDEN / f"{name}.png"
    if os.environ.get("MORVANTA_UPDATE_GOLDEN"):
        shutil.copy(actual, golden)
    got, want = pixels(actual), pixels(golden)
    assert got.shape == want.shape
    differing = int((np.abs(got - want).max(axis=2) > 0).sum())
    assert differing == 0, f"{name}: {differing} pixels differ, worst " \
                           f"{int(np.abs(got - want).max())}; see {actual}"


def fonts_stage(background="black"):
    ex = morvanta.Explanation(480, 240, background=background)
    for row, (font, bold) in enumerate([("sans", False), ("serif", False), ("mono", False),
                                        ("sans", True), ("serif", True)]):
        ex.text(f"t{row}", f"{font}{' bold' if bold else ''}: Quick fox 42 — 中文",
                x=240, y=30 + 45 * row, size=26, font=font, bold=bold)
    ex.opening()
    ex.event(0.5)
    return ex


def test_the_three_families_are_measurably_different():
    widths = {font: morvanta.measure("Quick brown fox", 40, font=font)[0]
              for font in morvanta.item.FONTS}
    assert len(set(widths.values())) == 3
    assert morvanta.measure("Quick brown fox", 40, font="sans", bold=True)[0] > widths["sans"]
    # The default is sans, as for every caption and label.
    assert morvanta.measure("Quick brown fox", 40) == morvanta.measure("Quick brown fox", 40, "sans")
    with pytest.raises(ValueError, match="unknown font 'comic' — use 'sans', 'serif', 'mono'"):
        morvanta.measure("x", 10, font="comic")


def test_texts_in_each_family_draw_different_pixels_and_measure_as_drawn(tmp_path):
    drawn = {}
    for font in morvanta.item.FONTS:
        ex = morvanta.Explanation(400, 100)
        ex.text("t", "Quick brown fox", x=200, y=50, size=40, font=font)
        ex.opening()
        ex.event(0.5)
        ink = still(ex, tmp_path, f"{font}.png", seconds=0.5).max(axis=2) > 128
        columns = np.nonzero(ink.any(axis=0))[0]
        drawn[font] = ink
        # The box the camera and layout use is the one the glyphs fill.
        width = morvanta.measure("Quick brown fox", 40, font=font)[0]
        assert columns.max() - columns.min() == pytest.approx(width, abs=6)
    assert not np.array_equal(drawn["sans"], drawn["serif"])
    assert not np.array_equal(drawn["sans"], drawn["mono"])


def test_a_font_change_fades_like_changed_words():
    ex = morvanta.Explanation()
    title = ex.text("title", "Same words")
    ex.opening()
    title.font = "serif"
    ex.event(1)
    assert {s["item"]: s["font"] for s in ex.scenes[1] if s["opacity"] > 0} == \
        {"title~1": "serif"}


def test_a_light_stage_is_white_and_its_default_ink_is_black(tmp_path):
    ex = morvanta.Explanation(320, 180, background="white")
    box = ex.rect("box", x=100, y=90, w=60, h=60)
    ex.label("tag", "box", on=box, side="right")
    ex.arrow("to", (250, 30), box)
    ex.opening()
    ex.event(1)
    frame = still(ex, tmp_path)
    assert (frame[0, 0] == 255).all() and (frame[179, 319] == 255).all()
    assert (frame[90, 100] == 0).all()  # the box in the default ink
    label = frame[70:110, 135:190]
    assert (label.max(axis=2) < 100).sum() > 30  # dark letters
    assert {s["color"] for s in ex.scenes[1] if s["item"][0] != "~"} == {"black"}
    # A dark stage keeps white ink, and black adds nothing to what the engine draws.
    assert morvanta.Explanation(background="navy").ink == "white"
    plain = morvanta.Explanation()
    plain.rect("box")
    plain.opening()
    plain.event(1)
    assert [s["item"] for s in plain.scenes[1]] == ["box"]


@pytest.mark.parametrize("background", ["black", "white"])
def test_reference_stills_of_the_fonts_on_a_dark_and_a_light_stage(tmp_path, background):
    expect_golden(fonts_stage(background), f"fonts_{background}", tmp_path)
