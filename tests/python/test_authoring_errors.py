"""Mistakes caught where the author makes them, with the fix in the message."""
import importlib.machinery
import importlib.util
import math
import os
import warnings

import pytest

import morvanta
from morvanta import _morvanta


def _stage():
    ex = morvanta.Explanation()
    box = ex.rect("box")
    return ex, box


@pytest.mark.parametrize("make, error, message", [
    (lambda ex: ex.rect("r", opacity=1.5), ValueError,
     r"Rect.opacity runs from 0 \(invisible\) to 1 \(fully shown\), not 1.5"),
    (lambda ex: ex.circle("c", r=-3), ValueError, "Circle.r is a size and cannot be negative"),
    (lambda ex: ex.text("t", "hi", size=-1), ValueError, "Text.size is a size"),
    (lambda ex: ex.text("t", "hi", rotate=30), ValueError, "text is always drawn upright"),
    (lambda ex: ex.rect("r", color="bleu"), ValueError,
     "Rect.color: unknown colour 'bleu' — did you mean 'blue'"),
    (lambda ex: ex.rect("r", edge="#12g"), ValueError, "'#12g' is not a colour — write '#rgb'"),
    (lambda ex: ex.rect("r", pivot="middle"), ValueError,
     "unknown pivot 'middle' — use 'center', 'top'"),
    (lambda ex: ex.text("t", "x", anchor="start"), ValueError, "unknown anchor 'start'"),
    (lambda ex: ex.motion("*", "linear", clearance=4), TypeError,
     "motion path 'linear' takes no parameters, not 'clearance'"),
    (lambda ex: ex.motion("*", "lift_carry_drop", height=4), TypeError,
     "takes only 'clearance', not 'height'"),
    (lambda ex: ex["bx"], KeyError, r"ex\['bx'\]: no item named 'bx' on the stage — did you mean 'box'"),
    (lambda ex: ex.remove("bx"), KeyError, "remove: no item named 'bx' on the stage"),
    (lambda ex: ex.focus("ghost"), KeyError, "focus: no item named 'ghost'"),
    (lambda ex: ex.swap("box", "ghost"), KeyError, "swap: no item named 'ghost'"),
    (lambda ex: ex.label("l", "x", on=morvanta.Rect("loose")), KeyError, "no item named 'loose'"),
])
def test_mistakes_fail_on_the_line_that_makes_them(make, error, message):
    ex, _ = _stage()
    with pytest.raises(error, match=message):
        make(ex)


def test_colours_take_css_names_and_short_hex_and_keep_the_engines_ten():
    ex, box = _stage()
    for given, kept in [("Tomato", "#ff6347"), ("#0AF", "#00aaff"), ("blue", "blue"),
                        ("#A0b1C2", "#a0b1c2"), ("none", "none")]:
        box.color = given
        assert box.color == kept
    assert ex.scenes == []  # nothing recorded, nothing framed


def test_edits_after_remove_say_where_it_was_removed():
    ex, box = _stage()
    ex.remove(box)  # this line is named in the message
    line = test_edits_after_remove_say_where_it_was_removed.__code__.co_firstlineno + 2
    with pytest.raises(RuntimeError, match=rf"'box' was taken off the stage at "
                                           rf"{os.path.basename(__file__)}:{line}, so changing its x"):
        box.x = 5
    ex.add(box)
    box.x = 5


@pytest.mark.parametrize("spans, stagger, message", [
    ({"box": (0.5, 0.2)}, 0, r"spans\['box'\] is \(0.5, 0.2\) — give fractions"),
    ({"box": 0.5}, 0, r"spans\['box'\] must be a pair"),
    ({"ghost": (0, 1)}, 0, "no item named 'ghost'"),
    (None, -1, "stagger is a delay in seconds"),
])
def test_bad_timing_is_refused_and_records_nothing(spans, stagger, message):
    ex, _ = _stage()
    ex.opening()
    with pytest.raises((ValueError, TypeError, KeyError), match=message):
        ex.event(1, stagger=stagger, spans=spans)
    assert ex.durations == []


def test_a_stagger_longer_than_its_event_says_what_fits():
    ex = morvanta.Explanation()
    ex.opening()
    for i in range(5):
        ex.rect(f"r{i}")
    with pytest.raises(ValueError, match=r"5 items 0.5 s apart do not fit in an event of 1 s — "
                                         r"shorten the stagger to at most 0.237 s"):
        ex.event(1, stagger=0.5)


def _recorded():
    ex, _ = _stage()
    ex.opening()
    ex.event(2)
    return ex


@pytest.mark.parametrize("name", ["clip.avi", "clip.png", "clip", "clip.MP4.txt"])
def test_render_refuses_formats_it_does_not_make(engine_calls, tmp_path, name):
    with pytest.raises(ValueError, match="cannot write the video into .* — name it "
                                         r"\.mp4 or \.mov or \.mkv or \.m4v or \.gif or \.webm"):
        _recorded().render(tmp_path / "sub" / name)
    assert engine_calls == [] and not (tmp_path / "sub").exists()


@pytest.mark.parametrize("name", ["clip.mp4", "clip.MOV", "clip.mkv", "clip.m4v"])
def test_render_takes_the_h264_containers(engine_calls, tmp_path, name):
    _recorded().render(tmp_path / name)
    assert len(engine_calls) == 1


def test_frames_beyond_h264s_largest_level_are_refused_with_that_reason(engine_calls, tmp_path):
    with pytest.raises(ValueError, match=r"a 10240 × 5760 video frame is larger than H.264 encodes "
                                         r"\(at most 8192 × 4320"):
        _recorded().render(tmp_path / "v.mp4", scale=8)
    _recorded().render(tmp_path / "v.mp4", scale=6)  # 7680 × 4320 fits
    with pytest.raises(ValueError, match="frames are drawn at most 32767 pixels per side"):
        _recorded().still(1, tmp_path / "f.png", scale=30)
    assert len(engine_calls) == 1


@pytest.mark.parametrize("seconds", [-0.5, 2.5, math.nan])
def test_a_still_outside_the_video_is_refused(engine_calls, tmp_path, seconds):
    with pytest.raises(ValueError, match=r"s is outside the video, which runs from 0 to 2 s"):
        _recorded().still(seconds, tmp_path / "f.png")
    assert engine_calls == []


def test_characters_no_font_draws_are_warned_about_once():
    ex = morvanta.Explanation()
    with pytest.warns(UserWarning, match=r"Text.text: no carried font draws '각' \(U\+AC01\), "
                                         r"'🚀' \(U\+1F680\) — they show as empty boxes") as caught:
        ex.text("t", "a 각 🚀 中")
    assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        ex.text("u", "각 again 🚀")  # once per character


def test_the_carried_fonts_coverage_table_matches_the_build():
    from pathlib import Path
    tables = Path(__file__).resolve().parents[2] / "build" / "src" / "fonts" / "font_tables.cpp"
    if not tables.exists():
        pytest.skip("the engine is not built here")
    script = tables.parents[3] / "scripts" / "coverage"
    loader = importlib.machinery.SourceFileLoader("coverage_script", str(script))
    coverage = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(coverage)
    from morvanta import glyphs
    assert glyphs._BOUNDS == coverage.covered_runs(tables.read_text())
