"""Narration in the package: spoken lines stretch their events, cues and sounds follow the
recorded events, and the faults an author meets are named on their own line."""
import inspect
import tempfile
import warnings
import wave
from pathlib import Path

import pytest

import morvanta
from morvanta import speech
from morvanta.narration import PAUSE

LONG = ("This sentence takes far longer to say than the fifth of a second that its event "
        "asks for, so the event waits for it.")


def take(path, seconds, rate=8000):
    """A silent WAV file of ``seconds``: stands in for a recorded take or a sound."""
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"\0\0" * round(seconds * rate))
    return path


def spoken(text, voice="en", rate=speech.DEFAULT_RATE):
    return speech.wav_length(speech.synthesize(text, voice, rate))


def edges(durations):
    times = [0.0]
    for seconds in durations:
        times.append(times[-1] + seconds)
    return times


@pytest.fixture
def ex():
    explanation = morvanta.Explanation(160, 90)
    explanation.rect("box", x=20, y=45, w=20, h=20)
    explanation.opening()
    return explanation


def test_cues_span_their_events_stretched_or_not(ex, tmp_path):
    ex.say(LONG)
    ex["box"].x = 140
    ex.event(0.2)                        # stretched to its speech
    ex.event(1.0)                        # nothing said: no cue
    ex.say("Short.")
    ex.event(5.0)                        # longer than its speech: keeps its own length
    ex.subtitle("Read, not spoken.")
    ex.wait(1.5)
    ex.say("Turning round.", audio=take(tmp_path / "take.wav", 2.0))
    ex.turn(ex.group("g", "box"), 90, 0.5)  # six steps, stretched together
    durations = ex.durations
    assert durations[:4] == [pytest.approx(spoken(LONG) + PAUSE), 1.0, 5.0, 1.5]
    assert len(durations) == 10 and sum(durations[4:]) == pytest.approx(2.0 + PAUSE)
    t = edges(durations)
    cues = ex._soundtrack.cues(durations)
    lines = [" ".join(c.lines) for c in cues]
    assert [" ".join(lines[:2])] + lines[2:] == [LONG, "Short.", "Read, not spoken.",
                                                 "Turning round."]
    assert (cues[0].start, cues[1].end) == (t[0], t[1]) and cues[0].end == cues[1].start
    assert [(c.start, c.end) for c in cues[2:]] == [(t[2], t[3]), (t[3], t[4]), (t[4], t[10])]


def test_queued_lines_follow_one_another_with_the_sounds(ex, tmp_path):
    ex.event(1.0)
    first, second = "First line.", "Then the second one."
    ex.say(first)
    ex.sound(take(tmp_path / "click.wav", 0.1), volume=0.5)
    ex.say(second)
    ex.sound(tmp_path / "click.wav", at=0.25)
    ex.event(0.5)
    a, b = spoken(first), spoken(second)
    assert ex.durations == [1.0, pytest.approx(a + b + 2 * PAUSE)]
    cues = ex._soundtrack.cues(ex.durations)
    assert [(c.start, c.end) for c in cues] == [(1.0, pytest.approx(1.0 + a + PAUSE)),
                                                (cues[0].end, sum(ex.durations))]
    mix = ex._soundtrack.mixdown(ex.durations, 30)
    assert [(Path(c.path).name, c.start, c.volume) for c in mix.clips] == [
        (speech.synthesize(first, "en", 175).name, 1.0, 1.0),
        (speech.synthesize(second, "en", 175).name, cues[1].start, 1.0),
        ("click.wav", 1.0, 0.5), ("click.wav", 0.25, 1.0)]
    assert ex._soundtrack.mixdown(ex.durations, 30, mute=True).clips == []


def test_text_that_looks_like_an_option_is_spoken(ex):
    ex.say("-h --help")  # as an argument, espeak-ng would print its help and speak nothing
    ex.event(0)
    assert ex.durations[0] > PAUSE + 0.3


@pytest.mark.parametrize("voice, text, warned", [
    ("en", "Sorting a list", None),
    ("en", "the circle's area is π r²", None),  # Greek letters are named
    ("en", "你好，世界", "Chinese characters (你, 好, 世, …: a voice such as 'cmn')"),
    ("en-us", "Привет", "Cyrillic letters (П, р, и, …: a voice such as 'ru')"),
    ("ru", "Привет, Pascal", None),
    ("cmn", "你好", None),
    ("de", "សួស្តី", "Khmer letters (ស, ត: espeak-ng has no voice for them)"),
])
def test_text_the_voice_cannot_speak_is_a_warning_on_the_authors_line(ex, voice, text, warned):
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always")
        line = inspect.currentframe().f_lineno + 1
        ex.say(text, voice=voice)
    assert len(record) == (1 if warned else 0)
    if warned:
        assert warned in str(record[0].message) and "spell them out" in str(record[0].message)
        assert (record[0].filename, record[0].lineno) == (__file__, line)


def test_unreadable_sound_files_are_refused_where_they_are_named(ex, tmp_path):
    text = tmp_path / "notes.txt"
    text.write_text("not a sound")
    picture = Path(__file__).resolve().parents[2] / "docs" / "gallery" / "staircase.png"
    for call in (lambda path: ex.say("Hello.", audio=path), lambda path: ex.sound(path)):
        with pytest.raises(ValueError, match=f"cannot read the sound file '{text}': Invalid "
                                             "data found when processing input — give a file"):
            call(text)
        with pytest.raises(ValueError, match=f"'{picture}': it holds no sound"):
            call(picture)
        with pytest.raises(FileNotFoundError, match="no sound file 'gone.wav'"):
            call("gone.wav")


@pytest.mark.parametrize("call, error, message", [
    (lambda ex: ex.say("   "), ValueError, r"say\(\) needs words"),
    (lambda ex: ex.subtitle(3), TypeError, r"subtitle\(\) takes the words as a str, not int"),
    (lambda ex: ex.say("Hi", voice="xx-nope"), ValueError, "espeak-ng has no voice 'xx-nope'"),
    (lambda ex: ex.sound(__file__, volume=-1), ValueError, "volume must be a positive"),
    (lambda ex: morvanta.Explanation(rate=20), ValueError, "rate is in words per minute, from 80"),
    (lambda ex: morvanta.Explanation(language=""), TypeError, "language names an espeak-ng voice"),
])
def test_mistakes(ex, call, error, message):
    with pytest.raises(error, match=message):
        call(ex)


def test_without_espeak_ng_only_a_render_with_the_voice_fails(ex, tmp_path, monkeypatch,
                                                                engine_calls):
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path))  # nothing spoken yet
    monkeypatch.setattr(speech, "program", lambda: None)
    text = "Twelve words are spoken here, at one hundred and seventy five a minute."
    ex.say(text)
    ex.event(1.0)
    # Guessed from its characters, words of six at 175 a minute.
    assert ex.durations == [pytest.approx(len(text) / 6 * 60 / 175 + PAUSE)]
    with pytest.raises(FileNotFoundError, match="^espeak-ng is not installed — narration is "
                                                "spoken by it: install it .*apt-get install "
                                                "espeak-ng.*--mute"):
        ex.render(tmp_path / "v.mp4")
    assert engine_calls == []
    ex.render(tmp_path / "v.mp4", mute=True, burn_subtitles=True)
    assert [name for name, *_ in engine_calls] == ["render"]


def test_a_line_never_recorded_is_a_warning_at_render(ex, tmp_path, engine_calls):
    ex.event(1.0)
    ex.say("Too late.")
    with pytest.warns(UserWarning, match=r"'Too late.' \(test_narration.py:\d+\) is never shown"):
        ex.render(tmp_path / "v.mp4")
