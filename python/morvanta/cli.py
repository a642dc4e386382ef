"""The command line: ``python3 -m morvanta render|still SCRIPT.py ...``.

Every failure is one line on standard error, ``morvanta: error: ...``, and exit status 1
(2 for a command line argparse cannot read); ``--traceback`` shows the whole story instead.
"""
from __future__ import annotations

import argparse
import sys
import time
from typing import Sequence

from .script import load_explanation, message_of

EPILOG = """\
The script builds a morvanta.Explanation at module level (if it binds several, the one named
`explanation` is rendered); its `if __name__ == "__main__":` block does not run.

examples:
  python3 -m morvanta render examples/bubble_sort.py -o out/bubble_sort.mp4
  python3 -m morvanta render examples/graph_walk.py -o preview.mp4 --scale 0.25 --fps 10
  python3 -m morvanta still examples/binary_search.py --at 2.5 -o frame.png

Videos need ffmpeg (or MORVANTA_FFMPEG naming an encoder); formulas need typst on PATH.
"""


def _number(text: str) -> float:
    try:
        return float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a number: {text!r}") from None


def parser() -> argparse.ArgumentParser:
    """The argument parser of ``python3 -m morvanta``."""
    top = argparse.ArgumentParser(
        prog="python3 -m morvanta", epilog=EPILOG,
        formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Render a Morvanta explanation script to a video or to one PNG frame.")
    commands = top.add_subparsers(dest="command", required=True, metavar="{render,still}")

    render = commands.add_parser(
        "render", help="render the whole explanation to an H.264 video", epilog=EPILOG,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    render.add_argument("script", help="Python file that builds an Explanation")
    render.add_argument("-o", "--output", required=True, help="video file to write (.mp4)")
    render.add_argument("--fps", type=_number, default=30.0, help="frames per second (30)")
    render.add_argument("--scale", type=_number, default=1.0,
                        help="frame size multiplier: 2 for 2560×1440, 0.25 for a quick preview")

    still = commands.add_parser(
        "still", help="write the frame at one moment as a PNG", epilog=EPILOG,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    still.add_argument("script", help="Python file that builds an Explanation")
    still.add_argument("--at", type=_number, required=True, metavar="SECONDS",
                       help="moment of the video to draw")
    still.add_argument("-o", "--output", required=True, help="PNG file to write")
    still.add_argument("--scale", type=_number, default=1.0, help="frame size multiplier")

    for command in (render, still):
        command.add_argument("--traceback", action="store_true",
                             help="show the full traceback of a failure")
    return top


def run(arguments: argparse.Namespace) -> str:
    """Does what the parsed command line asks; returns the line to print on success."""
    explanation = load_explanation(arguments.script)
    started = time.perf_counter()
    if arguments.command == "render":
        out = explanation.render(arguments.output, fps=arguments.fps, scale=arguments.scale)
        what = f"{explanation.duration:g} s of video"
    else:
        out = explanation.still(arguments.at, arguments.output, scale=arguments.scale)
        what = f"the frame at {arguments.at:g} s"
    return f"morvanta: wrote {out} ({what}) in {time.perf_counter() - started:.1f} s"


def main(argv: Sequence[str] | None = None) -> int:
    """Entry point of ``python3 -m morvanta``; returns the exit status."""
    arguments = parser().parse_args(argv)
    try:
        print(run(arguments))
    except KeyboardInterrupt:
        print("morvanta: interrupted", file=sys.stderr)
        return 130
    except Exception as error:
        if arguments.traceback:
            raise
        print(f"morvanta: error: {message_of(error) or type(error).__name__}", file=sys.stderr)
        return 1
    return 0
