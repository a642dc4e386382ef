"""The command line: ``morvanta render|still|render-many SCRIPT.py ...`` (also ``python3 -m
morvanta``), and
`main`, which gives a script that runs by itself (``python3 swap.py``) the same commands.

Every failure is one line on standard error, ``morvanta: error: ...``, and exit status 1
(2 for a command line argparse cannot read, 130 when interrupted); ``--traceback`` shows the
whole story instead.
"""
from __future__ import annotations

import argparse
import os
import sys
import time
from pathlib import Path
from typing import Sequence

from . import progress
from ._version import __version__
from .explanation import Explanation
from .output import message_of, positive, still_file, video_file
from .script import load_explanation
from .viewer import open_file

COMMANDS = ("render", "still")

EPILOG = """\
The script builds a morvanta.Explanation at module level (if it binds several, the one named
`explanation` is rendered); its `if __name__ == "__main__":` block does not run.

examples:
  morvanta render examples/bubble_sort.py -o out/bubble_sort.mp4
  morvanta render examples/graph_walk.py -o preview.mp4 --scale 0.25 --fps 10 --open
  morvanta still examples/binary_search.py --at 2.5 -o frame.png
  morvanta render examples/binary_search.py -o lesson.mp4 --burn-subtitles
  morvanta render examples/graph_walk.py -o walk.mp4 --segments 4 --workers 2
  morvanta render-many examples/*.py --out-dir videos --cluster tcp://host:8786

Videos need ffmpeg (or MORVANTA_FFMPEG naming an encoder); formulas need typst on PATH;
narration (say) needs espeak-ng, or --mute.
"""

SCRIPT_EPILOG = """\
With no command the script renders its video, {stem}.mp4 in the current folder.

examples:
  {prog}
  {prog} render -o out/{stem}.mp4 --scale 0.25 --fps 10 --open
  {prog} still --at 2.5 -o frame.png

Videos need ffmpeg (or MORVANTA_FFMPEG naming an encoder); formulas need typst on PATH;
narration (say) needs espeak-ng, or --mute.
"""


def _number(text: str) -> float:
    try:
        return float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a number: {text!r}") from None


def _count(text: str) -> int:
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"not a whole number of at least 1: {text!r}")
    return value


def parser(script: str | None = None) -> argparse.ArgumentParser:
    """The parser of the ``morvanta`` command; given ``script``, the path of a script that
    runs by itself, the same commands for that script: no script argument, and an output
    named after the script unless ``-o`` says otherwise."""
    if script is None:
        prog, epilog = "morvanta", EPILOG
    else:
        prog = f"python3 {script}"
        epilog = SCRIPT_EPILOG.format(prog=prog, stem=Path(script).stem)
    formatting = dict(epilog=epilog, formatter_class=argparse.RawDescriptionHelpFormatter)
    top = argparse.ArgumentParser(
        prog=prog, **formatting,
        description="Render a Morvanta explanation to a video or to one PNG frame.")
    top.add_argument("--version", action="version", version=f"morvanta {__version__}")
    names = "render,still" if script is not None else "render,still,render-many"
    commands = top.add_subparsers(dest="command", required=True, metavar=f"{{{names}}}")

    def command(name: str, help: str, output: str) -> argparse.ArgumentParser:
        sub = commands.add_parser(name, help=help, **formatting)
        if script is None:
            sub.add_argument("script", help="Python file that builds an Explanation")
        sub.add_argument("-o", "--output", required=script is None, help=output)
        return sub

    render = command("render", "render the whole explanation to a video",
                     "video file to write (.mp4, .mov, .mkv, .m4v; .gif or .webm made from it)")
    render.add_argument("--fps", type=_number, default=30.0, help="frames per second (30)")
    render.add_argument("--scale", type=_number, default=1.0,
                        help="frame size multiplier: 2 for 2560×1440, 0.25 for a quick preview")
    render.add_argument("--mute", action="store_true",
                        help="leave out the narration and sounds (no espeak-ng needed)")
    render.add_argument("--burn-subtitles", action="store_true",
                        help="draw the subtitles into the frames instead of writing OUT.srt, "
                             "OUT.vtt and a subtitle track")

    still = command("still", "write the frame at one moment as a picture",
                    "picture to write (.png or .jpg)")
    still.add_argument("--at", type=_number, required=True, metavar="SECONDS",
                       help="moment of the video to draw")
    still.add_argument("--scale", type=_number, default=1.0, help="frame size multiplier")

    render.add_argument("--segments", type=_count, metavar="K",
                        help="render K runs of frames side by side on a Dask cluster and join "
                             "them without re-encoding")
    clustered = [render]
    if script is None:
        many = commands.add_parser("render-many", help="render several scripts at once on a "
                                   "Dask cluster", **formatting)
        many.add_argument("scripts", nargs="+", metavar="script",
                          help="Python files that each build an Explanation")
        many.add_argument("--out-dir", required=True, metavar="DIR",
                          help="folder for the videos, one <script name>.mp4 per script")
        many.add_argument("--fps", type=_number, default=30.0, help="frames per second (30)")
        many.add_argument("--scale", type=_number, default=1.0, help="frame size multiplier")
        many.add_argument("--traceback", action="store_true",
                          help="show the full traceback of a failure")
        clustered.append(many)
    for sub in clustered:
        cluster = sub.add_mutually_exclusive_group()
        cluster.add_argument("--cluster", metavar="tcp://HOST:PORT",
                             help="the scheduler of a running Dask cluster")
        cluster.add_argument("--workers", type=_count, metavar="N",
                             help="start a local Dask cluster of N processes")

    for sub in (render, still):
        sub.add_argument("--open", action="store_true",
                         help="show the result with the desktop's viewer once written")
        sub.add_argument("--traceback", action="store_true",
                         help="show the full traceback of a failure")
    return top


def _say(line: str) -> None:
    # Flushed at once, so the lines stay in order with ffmpeg's statistics on standard error.
    print(line, flush=True)


def run(arguments: argparse.Namespace, explanation: Explanation, what: str) -> Path:
    """Does what the parsed command line asks of ``explanation`` (shown as ``what``) and
    prints a line before and after; returns the file written."""
    count = progress.formulas_to_typeset(explanation.scenes)
    if count:
        _say(progress.typesetting(count))
    scale = positive("scale", arguments.scale)
    started = time.perf_counter()
    if arguments.command == "render":
        fps = positive("fps", arguments.fps)
        if explanation.duration > 0:  # otherwise render says what is missing
            _say(progress.rendering(what, explanation, fps, scale, arguments.output))
        if _clustered(arguments):
            from .distributed import render_command
            out = render_command(arguments, explanation, what, fps, scale, _say)
        else:
            out = explanation.render(arguments.output, fps=fps, scale=scale, mute=arguments.mute,
                                     burn_subtitles=arguments.burn_subtitles)
        _say(progress.wrote_video(out, explanation, fps, time.perf_counter() - started))
    else:
        out = explanation.still(arguments.at, arguments.output, scale=scale)
        _say(progress.wrote_still(out, arguments.at, explanation, scale,
                                  time.perf_counter() - started))
    if arguments.open:
        open_file(out)
    return out


def _clustered(arguments: argparse.Namespace) -> bool:
    """Whether the video is rendered on a cluster, which joins H.264 segments only."""
    return bool(arguments.segments or arguments.cluster or arguments.workers)


def _script_argv(argv: Sequence[str]) -> list[str]:
    """A script's own command line, with "render" assumed when it names no command."""
    argv = list(argv)
    if argv and (argv[0] in COMMANDS or argv[0] in ("-h", "--help", "--version")):
        return argv
    return ["render", *argv]


def main(explanation: Explanation | None = None, argv: Sequence[str] | None = None) -> None:
    """The ``morvanta`` command, or, given ``explanation``, the same commands for a script that
    runs by itself::

        if __name__ == "__main__":
            morvanta.main(explanation)   # python3 swap.py [render|still] [options]

    Returns when the work is done; a failure prints one line and exits with status 1 (2 for
    a command line that cannot be read, 130 when interrupted). ``argv`` defaults to
    ``sys.argv[1:]``.
    """
    if explanation is not None and not isinstance(explanation, Explanation):
        raise TypeError(f"main() renders an Explanation, not {type(explanation).__name__}")
    argv = sys.argv[1:] if argv is None else argv
    if explanation is None:
        arguments = parser().parse_args(argv)
    else:
        script = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else "explanation"
        arguments = parser(script).parse_args(_script_argv(argv))
        if arguments.output is None:
            suffix = ".mp4" if arguments.command == "render" else ".png"
            arguments.output = Path(script).stem + suffix
    try:
        if arguments.command == "render-many":
            from .distributed import render_many_command
            render_many_command(arguments, _say)
            return
        # Before the script runs: nothing to wait for.
        if arguments.command == "render":
            video_file(arguments.output, transcoded=not _clustered(arguments))
        else:
            still_file(arguments.output)
        if explanation is None:
            what = arguments.script
            explanation = load_explanation(arguments.script)
        else:
            what = script
        run(arguments, explanation, what)
    except KeyboardInterrupt:
        print("morvanta: interrupted", file=sys.stderr)
        raise SystemExit(130) from None
    except Exception as error:
        if arguments.traceback:
            raise
        print(f"morvanta: error: {message_of(error) or type(error).__name__}", file=sys.stderr)
        raise SystemExit(1) from None
