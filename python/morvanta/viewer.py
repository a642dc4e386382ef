"""Showing a written file with the desktop's own viewer (``--open``)."""
from __future__ import annotations

import os
import shutil
import subprocess
import sys
from pathlib import Path


def open_file(path: str | os.PathLike[str]) -> None:
    """Opens ``path`` in the application the desktop associates with it, without waiting."""
    # Absolute, so that a name starting with "-" cannot be taken for an option of the opener.
    target = os.fspath(Path(path).absolute())
    if sys.platform == "win32":
        os.startfile(target)  # type: ignore[attr-defined]
        return
    opener = "open" if sys.platform == "darwin" else "xdg-open"
    program = shutil.which(opener)
    if program is None:
        raise FileNotFoundError(f"cannot open {os.fspath(path)}: {opener} is not installed — "
                                "open the file yourself, or install xdg-utils (Debian: "
                                "apt-get install xdg-utils)")
    subprocess.Popen([program, target], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, start_new_session=True)
