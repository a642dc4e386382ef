#!/usr/bin/python3
"""How the maths workload's memory grows with the length of the video.

Renders the workload of maths.py at several lengths (one event per second; past 8 s every
formula and the drawing stay whole and only the photo moves), each in a fresh process, and
reports per length:
  still_mib   peak RSS of a process that builds the whole explanation and draws one frame:
              what the timeline itself holds, without the frames;
  render_mib  peak RSS of a process rendering every frame, the encoder replaced by a sink;
and the growth per event between the shortest and the longest length, for both.

A single length is noisy by a few MiB (the allocator's arenas, the threads' stacks); the
growth over many events is not.

  PYTHONPATH=<folder with morvanta/> /usr/bin/python3 bench/boxes/maths_memory.py \
      [--seconds 10 20 40 80] [--no-render]

Needs typst on PATH and Pillow (python3-pil) to make the JPEG. Prints one JSON object.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

import maths
from boxes import sink

PROBE = """
import json, resource, sys
sys.path.insert(0, %(here)r)
import maths
from morvanta import _morvanta
scenes = maths.scenes_of(%(latexes)r, %(svg)r, %(jpeg)r, %(seconds)d)
if %(still)r:
    _morvanta.render_frame_png(scenes, [], [], [1.0] * %(seconds)d, 0.0, %(png)r)
else:
    _morvanta.render(scenes, [], [], [1.0] * %(seconds)d, "/dev/null")
print(json.dumps(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
"""


def peak_mib(folder, latexes, svg, jpeg, seconds, still):
    env = dict(os.environ, MORVANTA_FFMPEG=sink(folder, "discard", "cat > /dev/null"))
    code = PROBE % dict(here=maths.HERE, latexes=latexes, svg=svg, jpeg=jpeg, seconds=seconds, still=still,
                        png=os.path.join(folder, "still.png"))
    out = subprocess.run([sys.executable, "-c", code], env=env, check=True, capture_output=True, text=True)
    return round(float(out.stdout.strip()), 1)


def per_event(figures, lengths):
    first, last = lengths[0], lengths[-1]
    return round((figures[last] - figures[first]) / (last - first), 3)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", default=maths.CORPUS)
    ap.add_argument("--seconds", type=int, nargs="+", default=[10, 20, 40, 80])
    ap.add_argument("--no-render", action="store_true", help="measure only the still (the timeline)")
    args = ap.parse_args()
    lengths = sorted(args.seconds)

    result = {"seconds": lengths}
    with tempfile.TemporaryDirectory() as folder:
        svg, jpeg = os.path.join(folder, "drawing.svg"), os.path.join(folder, "photo.jpg")
        maths.drawing(svg)
        maths.photo(jpeg)
        latexes = maths.formulas(args.corpus, 12)
        kinds = [("still", True)] + ([] if args.no_render else [("render", False)])
        for name, still in kinds:
            figures = {s: peak_mib(folder, latexes, svg, jpeg, s, still) for s in lengths}
            result[name + "_mib"] = [figures[s] for s in lengths]
            result[name + "_mib_per_event"] = per_event(figures, lengths)
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
