"""Files that drawing and image items name, and formulas' LaTeX: read when the item is made, so
that a problem points at the author's line; files are read again when they change on disk
between renders (a notebook that saves plot.svg anew and renders again sees the new plot)."""
from __future__ import annotations

import os
import re
from collections.abc import Iterable, Sequence
from typing import Any

from . import _morvanta
from .blame import where

_stamps: dict[str, tuple[int, int]] = {}
"""Path text -> (modification time in ns, size) of the file when the engine last read it."""

_WHAT = {"svg": "drawing", "faithful svg": "drawing", "image": "image"}
_VARIANT = re.compile(r'(?:Svg|SvgText)\("((?:[^"\\]|\\.)*)"\)$')


class MediaError(ValueError):
    """A drawing or image that cannot be shown; the text starts with the author's file and
    line, says what is wrong with the file and what to do."""


def check(kind: str, path: str) -> None:
    """Reads `path` as the render will ("svg", "faithful svg" or "image"), so that the render
    finds it loaded; a failure raises MediaError at the caller's line."""
    spot = where()
    absolute = os.path.abspath(path)
    if not os.path.exists(path):
        raise MediaError(f"{spot}: the {_WHAT[kind]} {path!r} is not there — Morvanta looked for "
                         f"{absolute} (a relative path starts from the current folder, "
                         f"{os.getcwd()})")
    _refresh(path)
    try:
        _morvanta._internal._load_media(kind, path)
    except ValueError as error:
        raise MediaError(f"{spot}: {worded(str(error))}") from None


def check_latex(latex: str) -> None:
    """Converts a formula's LaTeX as the render will, without typesetting it (typst runs at
    the render); LaTeX the converter cannot read raises MediaError at the caller's line."""
    try:
        _morvanta._internal._check_latex(latex)
    except ValueError as error:
        raise MediaError(f"{where()}: {error} — write it in the LaTeX math Morvanta reads "
                         "(the README lists it), or put words in \\text{...}") from None


def worded(message: str) -> str:
    """The engine's message with the debug form of a parse failure, `Svg("...")`, replaced by
    its text, and advice where the engine gives none."""
    if variant := _VARIANT.search(message):
        text = variant.group(1).replace('\\"', '"').replace("\\\\", "\\")
        message = message[:variant.start()] + text
    if " — " not in message:
        message += " — open the file in a viewer to check it, or export it again"
    return message


def refresh(scenes: Iterable[Sequence[dict[str, Any]]]) -> None:
    """Makes the engine read again every drawing and image of the scenes whose file changed
    since it last read it; unchanged files stay loaded."""
    seen: set[str] = set()
    for scene in scenes:
        for shape in scene:
            path = shape["text"]
            if shape["kind"] in ("svg", "image") and path not in seen:
                seen.add(path)
                _refresh(path)


def _refresh(path: str) -> None:
    try:
        info = os.stat(path)
    except (OSError, ValueError):
        return  # the render says what is wrong with it
    stamp = (info.st_mtime_ns, info.st_size)
    if _stamps.get(path, stamp) != stamp:
        _morvanta._internal._forget_media(path)
    _stamps[path] = stamp
