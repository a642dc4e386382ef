#!/usr/bin/python3
"""What narration costs: espeak-ng's synthesis time per second of speech (nothing cached), and
for a narrated example the render split into the frames (the engine alone, as without
narration) and the mux that adds sound and subtitles afterwards.

  PYTHONPATH=python /usr/bin/python3 bench/narration/narration.py [--repeat 3] [--scale 0.5]

Prints one JSON object with the medians of the repeats.
"""

import argparse
import json
import statistics
import tempfile
import time
from pathlib import Path

from morvanta import _morvanta, speech
from morvanta.output import video_arguments
from morvanta.progress import frame_count
from morvanta.script import load_explanation

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "binary_search.py"


def synthesis(texts, folder):
    """Seconds spent speaking ``texts`` into a fresh cache, and seconds of speech made."""
    tempfile.tempdir = folder  # an empty cache: every sentence is spoken
    started = time.perf_counter()
    length = sum(speech.wav_length(speech.synthesize(t, "en", speech.DEFAULT_RATE))
                 for t in texts)
    tempfile.tempdir = None
    return time.perf_counter() - started, length


def timed(call):
    started = time.perf_counter()
    call()
    return time.perf_counter() - started


def main():
    options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options.add_argument("--repeat", type=int, default=3)
    options.add_argument("--scale", type=float, default=0.5)
    options.add_argument("--fps", type=float, default=30)
    args = options.parse_args()
    ex = load_explanation(EXAMPLE)
    texts = [line.text for event in ex._soundtrack._events for line in event.lines
             if line.spoken]
    spoken, engine, whole = [], [], []
    with tempfile.TemporaryDirectory() as folder:
        for k in range(args.repeat):
            cache = Path(folder) / f"cache{k}"
            cache.mkdir()
            seconds, length = synthesis(texts, str(cache))
            spoken.append(seconds / length)
            recorded, settings = video_arguments(ex, args.fps, args.scale)
            engine.append(timed(lambda: _morvanta.render(*recorded, f"{folder}/engine.mp4",
                                                         **settings)))
            whole.append(timed(lambda: ex.render(f"{folder}/narrated.mp4", fps=args.fps,
                                                 scale=args.scale)))
    frames = frame_count(ex.durations, args.fps)
    print(json.dumps({
        "sentences": len(texts), "speech_s": round(length, 2),
        "synthesis_ms_per_speech_s": round(1000 * statistics.median(spoken), 1),
        "frames": frames, "video_s": round(ex.duration, 2),
        "engine_render_s": round(statistics.median(engine), 2),
        "narrated_render_s": round(statistics.median(whole), 2),
        "mux_s": round(statistics.median(whole) - statistics.median(engine), 2),
    }))


if __name__ == "__main__":
    main()
