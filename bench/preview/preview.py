#!/usr/bin/python3
"""What a notebook preview costs: for each example, the time `Explanation.show()` takes at the
default size and rate (wall clock, and CPU in this process and in ffmpeg), the MP4's size and
the size of the HTML that goes into the notebook.

  PYTHONPATH=python /usr/bin/python3 bench/preview/preview.py [--repeat 3] [--scale S --fps F]

Prints one JSON object per example, with the medians of the repeats.
"""

import argparse
import json
import resource
import statistics
import time
from pathlib import Path

from morvanta.notebook import PREVIEW_FPS, PREVIEW_SCALE
from morvanta.script import load_explanation

EXAMPLES = Path(__file__).resolve().parents[2] / "examples"


def cpu_seconds(who):
    usage = resource.getrusage(who)
    return usage.ru_utime + usage.ru_stime


def measure(ex, scale, fps):
    wall, own, encoder = time.perf_counter(), cpu_seconds(resource.RUSAGE_SELF), \
        cpu_seconds(resource.RUSAGE_CHILDREN)
    preview = ex.show(scale=scale, fps=fps)
    return preview, (time.perf_counter() - wall, cpu_seconds(resource.RUSAGE_SELF) - own,
                     cpu_seconds(resource.RUSAGE_CHILDREN) - encoder)


def main():
    options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options.add_argument("--repeat", type=int, default=3)
    options.add_argument("--scale", type=float, default=PREVIEW_SCALE)
    options.add_argument("--fps", type=float, default=PREVIEW_FPS)
    arguments = options.parse_args()
    for script in sorted(EXAMPLES.glob("*.py")):
        ex = load_explanation(script)
        runs = [measure(ex, arguments.scale, arguments.fps) for _ in range(arguments.repeat)]
        preview = runs[-1][0]
        median = [statistics.median(run[1][k] for run in runs) for k in range(3)]
        print(json.dumps({
            "example": script.stem, "seconds_of_video": round(ex.duration, 2),
            "size": f"{preview.width}x{preview.height}", "fps": arguments.fps,
            "wall_s": round(median[0], 2), "cpu_python_s": round(median[1], 2),
            "cpu_ffmpeg_s": round(median[2], 2), "mp4_bytes": len(preview.video),
            "html_bytes": len(preview._repr_html_()),
            "html_bytes_per_video_second": round(len(preview._repr_html_()) / ex.duration),
        }), flush=True)


if __name__ == "__main__":
    main()
