#!/usr/bin/python3
"""Morph frames against reveal frames: 1280 × 720, 30 fps, 12 corpus formulas.

  reveal: each formula traced by hand (draw width 2) over 2 s, from nothing to whole;
  morph:  each formula, whole, morphing over 2 s into the next corpus formula.

Both render 60 frames with the encoder replaced by a sink, pinned to two processors, and
print the frames per second of each (the median of --repeat runs) as one JSON object.

  PYTHONPATH=<folder with morvanta/> /usr/bin/python3 bench/boxes/morphs.py [--repeat 3]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

from maths import CORPUS, formulas

HERE = os.path.dirname(os.path.abspath(__file__))

RUN = """
import sys, time
sys.path.insert(0, %(here)r)
from boxes import shape
from morvanta import _morvanta
latexes, mode = %(latexes)r, %(mode)r
def scene(k):
    out = []
    for i in range(12):
        text = latexes[i + (k if mode == "morph" else 0)]
        extra = {"morph": ("", [])} if mode == "morph" and k else {}
        out.append(dict(shape("f%%d" %% i, "formula", x=170 + (i %% 3) * 330, y=80 + (i // 3) * 160, text=text,
                              size=28 / 11, r=1.0 if mode == "morph" else float(k), w=2.0), **extra))
    return out
start = time.perf_counter()
_morvanta.render([scene(0), scene(1)], [], [], [2.0], "/dev/null")
print(time.perf_counter() - start)
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", default=CORPUS)
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    latexes = formulas(args.corpus, 13)
    result = {}
    with tempfile.TemporaryDirectory() as folder:
        discard = os.path.join(folder, "discard")
        with open(discard, "w") as script:
            script.write("#!/bin/sh\ncat > /dev/null\n")
        os.chmod(discard, 0o755)
        env = dict(os.environ, MORVANTA_FFMPEG=discard, PYTHONPATH=os.pathsep.join([HERE] + sys.path))
        for mode in ("reveal", "morph"):
            code = RUN % dict(here=HERE, latexes=latexes, mode=mode)
            runs = [float(subprocess.run(["taskset", "-c", "0,1", sys.executable, "-c", code], env=env,
                                         check=True, capture_output=True, text=True).stdout)
                    for _ in range(args.repeat)]
            result[mode + "_fps"] = round(60 / statistics.median(runs), 1)
    result["morph_over_reveal_time"] = round(result["reveal_fps"] / result["morph_fps"], 3)
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
