#!/usr/bin/python3
"""What narration costs: espeak-ng's synthesis time per second of speech (nothing cached); the
mux that adds sound and subtitles to the encoded picture; and the frames, per frame, of the
narrated example and of the same example with its `say` lines left out (the frame pipeline is
the same; narration only makes the video longer).

  PYTHONPATH=python /usr/bin/python3 bench/narration/narration.py [--repeat 3] [--scale 0.5]

Prints one JSON object with the medians of the repeats.
"""

import argparse
import json
import shutil
import statistics
import tempfile
import time
from pathlib import Path

import morvanta
from morvanta import _morvanta, speech
from morvanta.output import video_arguments
from morvanta.progress import frame_count
from morvanta.script import load_explanation

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "binary_search.py"


def timed(call):
    started = time.perf_counter()
    call()
    return time.perf_counter() - started


def synthesis(texts, folder):
    """Seconds spent speaking ``texts`` into an empty cache, per second of speech made."""
    tempfile.tempdir = folder
    try:
        started = time.perf_counter()
        length = sum(speech.wav_length(speech.synthesize(t, "en", speech.DEFAULT_RATE))
                     for t in texts)
        return (time.perf_counter() - started) / length, length
    finally:
        tempfile.tempdir = None


def frames_ms(ex, fps, scale, out):
    """Milliseconds per frame of the engine's render of ``ex``."""
    recorded, settings = video_arguments(ex, fps, scale)
    seconds = timed(lambda: _morvanta.render(*recorded, out, **settings))
    return 1000 * seconds / frame_count(ex.durations, fps)


def main():
    options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options.add_argument("--repeat", type=int, default=3)
    options.add_argument("--scale", type=float, default=0.5)
    options.add_argument("--fps", type=float, default=30)
    args = options.parse_args()
    narrated = load_explanation(EXAMPLE)
    say = morvanta.Explanation.say
    morvanta.Explanation.say = lambda *a, **k: None
    silent = load_explanation(EXAMPLE)
    morvanta.Explanation.say = say
    texts = [line.text for event in narrated._soundtrack._events for line in event.lines]
    tracks = narrated._soundtrack.mixdown(narrated.durations, args.fps)
    rates, muxes, with_voice, without = [], [], [], []
    with tempfile.TemporaryDirectory() as folder:
        picture, out = f"{folder}/engine.mp4", f"{folder}/narrated.mp4"
        for k in range(args.repeat):
            Path(folder, f"cache{k}").mkdir()
            rate, length = synthesis(texts, f"{folder}/cache{k}")
            rates.append(rate)
            with_voice.append(frames_ms(narrated, args.fps, args.scale, picture))
            without.append(frames_ms(silent, args.fps, args.scale, f"{folder}/silent.mp4"))

            def mux():
                with tracks.finished(out, out) as target:
                    shutil.copyfile(picture, target)
            muxes.append(timed(mux))
    print(json.dumps({
        "sentences": len(texts), "speech_s": round(length, 2),
        "synthesis_ms_per_speech_s": round(1000 * statistics.median(rates), 1),
        "video_s": round(narrated.duration, 2), "silent_video_s": round(silent.duration, 2),
        "frame_ms_narrated": round(statistics.median(with_voice), 2),
        "frame_ms_without_say": round(statistics.median(without), 2),
        "mux_s": round(statistics.median(muxes), 2),
    }))


if __name__ == "__main__":
    main()
