"""Subtitle cues: wrapping into cues of at most two lines, their timing, and the SubRip and
WebVTT files."""
import pytest

from morvanta.subtitles import LINE_CHARACTERS, Cue, cues_of, pieces, srt, vtt, wrapped

LONG = ("The smallest element bubbles up to the front of the list, one swap at a time, until "
        "every pair of neighbours is in order and nothing moves any more.")


@pytest.mark.parametrize("text, lines", [
    ("Short enough.", ["Short enough."]),
    ("  spaces   collapse\tand\nbreak  ", ["spaces collapse and break"]),
    (LONG, ["The smallest element bubbles up to the", "front of the list, one swap at a time,",
            "until every pair of neighbours is in order", "and nothing moves any more."]),
    # Without spaces (Chinese) and a word longer than a line: broken where it must.
    ("快" * 50, ["快" * 42, "快" * 8]),
    ("a " + "x" * 45 + " b", ["a", "x" * 42, "xxx b"]),
])
def test_lines_fit_and_keep_every_word(text, lines):
    assert wrapped(text) == lines
    assert all(len(line) <= LINE_CHARACTERS for line in lines)


def test_cues_hold_two_lines_and_share_the_time_by_characters():
    parts = pieces(LONG)
    assert [len(p) for p in parts] == [2, 2]
    cues = cues_of(LONG, 2.0, 10.0)
    assert [c.lines for c in cues] == parts
    assert cues[0].start == 2.0 and cues[-1].end == 10.0
    assert cues[0].end == cues[1].start  # they meet: no gap, no overlap
    first = sum(map(len, parts[0]))
    assert cues[0].end == pytest.approx(2.0 + 8.0 * first / (first + sum(map(len, parts[1]))))


def test_a_measured_width_decides_the_wrapping():
    narrow = lambda line: len(line) <= 10  # noqa: E731
    assert wrapped("one two three four", narrow) == ["one two", "three four"]
    assert [c.lines for c in cues_of("one two three four five", 0, 1, narrow)] == \
        [("one two", "three four"), ("five",)]


CUES = [Cue(0.0, 1.5, ("Hello <world> & --> you",)),
        Cue(1.5, 3723.0456, ("two", "lines")),
        Cue(4000.0, 4000.0004, ("too short to show",))]


def test_srt_text():
    assert srt(CUES) == ("1\n00:00:00,000 --> 00:00:01,500\nHello <world> & --> you\n\n"
                         "2\n00:00:01,500 --> 01:02:03,046\ntwo\nlines\n\n")


def test_webvtt_text_escapes_its_markup():
    assert vtt(CUES) == ("WEBVTT\n\n"
                         "00:00:00.000 --> 00:00:01.500\nHello &lt;world&gt; &amp; --&gt; you\n\n"
                         "00:00:01.500 --> 01:02:03.046\ntwo\nlines\n\n")
