"""Pointing at the author's own line: the first frame of the call stack outside this package,
for errors found after the line that caused them and for warnings."""
from __future__ import annotations

import os
import sys
import warnings

_PACKAGE = os.path.dirname(os.path.abspath(__file__))


def caller() -> tuple[str, int]:
    """(file, line) of the innermost frame that is not the package's own code (nor code it
    generated, such as dataclass initialisers)."""
    frame = sys._getframe(1)
    while frame is not None and _ours(frame.f_code.co_filename):
        frame = frame.f_back
    if frame is None:
        return "<unknown>", 0
    return frame.f_code.co_filename, frame.f_lineno


def _ours(filename: str) -> bool:
    return filename.startswith("<") or os.path.dirname(os.path.abspath(filename)) == _PACKAGE


def where() -> str:
    """ "script.py:12" for the author's line that is running now."""
    filename, line = caller()
    return f"{os.path.basename(filename)}:{line}"


def warn(message: str) -> None:
    """A UserWarning attributed to the author's line."""
    filename, line = caller()
    warnings.warn_explicit(message, UserWarning, filename, line)
