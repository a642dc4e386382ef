"""`python3 -m morvanta`: every example renders through it, and every failure is one line."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import morvanta
from morvanta.script import ScriptError, load_explanation

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = sorted((ROOT / "examples").glob("*.py"))
PACKAGE_ROOT = str(Path(morvanta.__file__).absolute().parents[1])


def cli(*args, cwd=None, env=None):
    environment = {**os.environ, "PYTHONPATH": PACKAGE_ROOT, **(env or {})}
    return subprocess.run([sys.executable, "-m", "morvanta", *map(str, args)], cwd=cwd,
                          env=environment, capture_output=True, text=True, timeout=300)


def probe(path):
    """(width, height, decoded frame count) of a video, read back by ffprobe."""
    result = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
         "stream=width,height,nb_read_frames", "-of", "csv=p=0", str(path)],
        capture_output=True, text=True, check=True)
    return tuple(int(value) for value in result.stdout.strip().split(","))


@pytest.mark.skipif(shutil.which("ffprobe") is None, reason="ffprobe (ffmpeg) is not installed")
@pytest.mark.parametrize("example", EXAMPLES, ids=lambda path: path.stem)
def test_every_example_renders_a_small_video(example, tmp_path):
    out = tmp_path / "deep" / f"{example.stem}.mp4"
    result = cli("render", example, "-o", out, "--scale", "0.25", "--fps", "2")
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith(f"morvanta: wrote {out} (")
    duration = load_explanation(example).duration
    width, height, frames = probe(out)
    assert (width, height) == (320, 180)
    assert frames >= int(duration * 2)  # every sampled frame reached the file


def test_still_writes_a_png(tmp_path):
    out = tmp_path / "frame.png"
    result = cli("still", ROOT / "examples" / "bubble_sort.py", "--at", "1.2", "-o", out,
                 "--scale", "0.5")
    assert result.returncode == 0, result.stderr
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    width, height = int.from_bytes(out.read_bytes()[16:20]), int.from_bytes(out.read_bytes()[20:24])
    assert (width, height) == (640, 360)


def test_help_shows_an_example():
    result = cli("render", "--help")
    assert result.returncode == 0
    assert "python3 -m morvanta render examples/bubble_sort.py -o out/bubble_sort.mp4" in \
        result.stdout


FAILING_SCRIPTS = {
    "raises": ("import morvanta\nex = morvanta.Explanation()\nex.rect('a', colour='red')\n",
               "script.py:3: TypeError: rect() got an unexpected keyword argument 'colour'"),
    "syntax": ("import morvanta\nex = (\n", "script.py:2: SyntaxError: "),
    "nothing built": ("x = 1\n", "script.py builds no Explanation at module level"),
    "two built": ("import morvanta\na = morvanta.Explanation()\nb = morvanta.Explanation()\n",
                  "script.py binds 2 explanations (a, b) — name the one to render "
                  "'explanation'"),
    "exits": ("raise SystemExit(3)\n", "script.py exited (status 3)"),
    "no events": ("import morvanta\nex = morvanta.Explanation()\nex.rect('a')\nex.opening()\n",
                  "nothing to render yet"),
    "missing item": ("import morvanta\nex = morvanta.Explanation()\nex.opening()\n"
                     "ex.remove('a')\n", "script.py:4: KeyError: no item named 'a' on the stage"),
}


@pytest.mark.parametrize("case", FAILING_SCRIPTS)
def test_failures_are_one_line_with_status_1(case, tmp_path):
    source, expected = FAILING_SCRIPTS[case]
    (tmp_path / "script.py").write_text(source)
    result = cli("render", "script.py", "-o", "v.mp4", cwd=tmp_path)
    assert result.returncode == 1
    assert result.stdout == ""
    assert result.stderr.startswith("morvanta: error: ") and result.stderr.count("\n") == 1
    assert expected in result.stderr
    assert not (tmp_path / "v.mp4").exists()


@pytest.mark.parametrize("args, expected", [
    (["render", "missing.py", "-o", "v.mp4"], "no such script: missing.py"),
    (["render", ROOT / "examples" / "bubble_sort.py", "-o", "v.mp4"], "ffmpeg not found"),
])
def test_missing_files_and_tools(args, expected, tmp_path):
    result = cli(*args, cwd=tmp_path, env={"MORVANTA_FFMPEG": str(tmp_path / "nothing")})
    assert result.returncode == 1
    assert expected in result.stderr and result.stderr.count("\n") == 1


def test_bad_command_lines_exit_2():
    assert cli("render", "x.py").returncode == 2  # no -o
    assert cli("still", "x.py", "-o", "f.png", "--at", "soon").returncode == 2


def test_scripts_run_beside_their_folder_without_their_main_block(tmp_path):
    (tmp_path / "layout.py").write_text("WIDTH = 640\n")
    (tmp_path / "show.py").write_text(
        "import morvanta\nfrom layout import WIDTH\n"
        "explanation = morvanta.Explanation(WIDTH, 360)\nother = morvanta.Explanation()\n"
        "if __name__ == '__main__':\n    raise SystemExit('the main block ran')\n")
    path_before = list(sys.path)
    ex = load_explanation(tmp_path / "show.py")
    assert (ex.width, ex.height) == (640, 360)  # the one named `explanation` wins
    assert sys.path == path_before
    with pytest.raises(ScriptError, match="no such script"):
        load_explanation(tmp_path / "absent.py")
