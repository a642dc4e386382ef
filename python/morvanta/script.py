"""Loading an explanation script: the convention the command line follows.

A script is a Python file that builds an `Explanation` at module level. It runs with
``__name__`` set to ``"__morvanta__"`` (so an ``if __name__ == "__main__":`` block of its own
does not run), its own folder first on ``sys.path``, and ``sys.argv`` holding just its path.
The explanation rendered is the one the script binds to a global name; if it binds several,
the one named ``explanation``.
"""
from __future__ import annotations

import os
import runpy
import sys
import traceback
from pathlib import Path

from .explanation import Explanation
from .output import message_of

RUN_NAME = "__morvanta__"


class ScriptError(Exception):
    """A script that could not be run or that builds no explanation; the text says which."""


def _failure_line(error: BaseException, script: str) -> str:
    """ ":N" for the innermost line of the script itself that failed, or "" when none did."""
    if isinstance(error, SyntaxError) and error.filename == script and error.lineno:
        return f":{error.lineno}"
    frames = [f for f in traceback.extract_tb(error.__traceback__) if f.filename == script]
    return f":{frames[-1].lineno}" if frames else ""


def load_explanation(path: str | os.PathLike[str]) -> Explanation:
    """Runs the script at ``path`` and returns the `Explanation` it builds.

    Raises `ScriptError` with a one-line message when the file is missing, when running it
    raises (with the script's line number), or when it binds no explanation, or several
    without one named ``explanation``.
    """
    script = os.path.abspath(path)
    shown = os.fspath(path)
    if not os.path.isfile(script):
        raise ScriptError(f"no such script: {shown}")
    saved_path, saved_argv = list(sys.path), list(sys.argv)
    sys.path.insert(0, str(Path(script).parent))
    sys.argv = [shown]
    try:
        namespace = runpy.run_path(script, run_name=RUN_NAME)
    except SystemExit as error:
        raise ScriptError(f"{shown} exited (status {error.code}) before building an "
                          "explanation") from error
    except Exception as error:
        message = message_of(error)
        detail = f"{type(error).__name__}: {message}" if message else type(error).__name__
        raise ScriptError(f"{shown}{_failure_line(error, script)}: {detail}") from error
    finally:
        sys.path[:], sys.argv = saved_path, saved_argv
    found = {name: value for name, value in namespace.items()
             if isinstance(value, Explanation) and not name.startswith("__")}
    if "explanation" in found:
        return found["explanation"]
    if len(found) == 1:
        return next(iter(found.values()))
    if not found:
        raise ScriptError(f"{shown} builds no Explanation at module level — bind one to a "
                          "global name, e.g. explanation = morvanta.Explanation()")
    raise ScriptError(f"{shown} binds {len(found)} explanations ({', '.join(sorted(found))}) — "
                      "name the one to render 'explanation'")
