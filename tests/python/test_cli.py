"""`python3 -m morvanta`: every example renders through it, and every failure is one line."""
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

import pytest

import morvanta
from morvanta import progress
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
    before, after = result.stdout.splitlines()
    width, height, frames = probe(out)
    assert (width, height) == (320, 180)
    duration = load_explanation(example).duration
    # The lines around ffmpeg's own count what actually reached the file.
    assert before == (f"morvanta: rendering {example}: {duration:g} s, {frames} frames of "
                      f"320 × 180 at 2 fps into {out}")
    assert after.startswith(f"morvanta: wrote {out} ({duration:g} s of video, {frames} frames, ")
    assert re.search(r", \d+ kB\) in \d+\.\d s$", after)


def test_still_writes_a_png(tmp_path):
    out = tmp_path / "frame.png"
    result = cli("still", ROOT / "examples" / "bubble_sort.py", "--at", "1.2", "-o", out,
                 "--scale", "0.5")
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith(f"morvanta: wrote {out} (the frame at 1.2 s, 640 × 360, ")
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    width, height = int.from_bytes(out.read_bytes()[16:20]), int.from_bytes(out.read_bytes()[20:24])
    assert (width, height) == (640, 360)


def test_help_shows_an_example():
    result = cli("render", "--help")
    assert result.returncode == 0
    assert "morvanta render examples/bubble_sort.py -o out/bubble_sort.mp4" in result.stdout
    version = cli("--version")
    assert version.stdout == f"morvanta {morvanta.__version__}\n"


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
                     "ex.remove('a')\n", "script.py:4: KeyError: remove: no item named 'a' on the stage"),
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


@pytest.mark.parametrize("args, expected", [
    (["render", "script.py", "-o", "v.avi"], "cannot write the video into a '.avi' file"),
    (["still", "script.py", "--at", "9", "-o", "f.png"],
     "9.0 s is outside the video, which runs from 0 to 1 s"),
])
def test_containers_and_moments_the_video_does_not_have(args, expected, tmp_path):
    (tmp_path / "script.py").write_text(
        "import pathlib, morvanta\npathlib.Path('ran').touch()\nex = morvanta.Explanation()\n"
        "ex.opening()\nex.event(1)\n")
    result = cli(*args, cwd=tmp_path)
    assert result.returncode == 1 and expected in result.stderr
    assert sorted(p.name for p in tmp_path.iterdir()) == \
        (["script.py"] if args[0] == "render" else ["ran", "script.py"])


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


@pytest.mark.parametrize("durations, fps, frames", [
    ([1.0], 30, 31),
    ([2.0], 30, 62),  # single-precision sums land just below 2 s, then 2 s itself
    ([2.5], 1, 4),
    ([1.0, 0.0, 1.0], 30, 62),  # a cut adds no time
])
def test_frame_count_follows_the_engines_times(durations, fps, frames):
    assert progress.frame_count(durations, fps) == frames


def fake_viewer(tmp_path):
    """An xdg-open stand-in on PATH that writes the path it was asked to show."""
    bin_dir, shown = tmp_path / "bin", tmp_path / "shown"
    bin_dir.mkdir()
    opener = bin_dir / "xdg-open"
    opener.write_text(f'#!/bin/sh\nprintf "%s" "$1" > "{shown}.part" && mv "{shown}.part" "{shown}"\n')
    opener.chmod(0o755)
    return {"PATH": f"{bin_dir}{os.pathsep}{os.environ['PATH']}"}, shown


def wait_for(path, seconds=20):
    deadline = time.monotonic() + seconds
    while not path.exists():
        assert time.monotonic() < deadline, f"{path} never appeared"
        time.sleep(0.05)
    return path.read_text()


def test_open_shows_the_written_file(tmp_path):
    env, shown = fake_viewer(tmp_path)
    result = cli("still", ROOT / "examples" / "bubble_sort.py", "--at", "0", "--output=-f.png",
                 "--scale", "0.25", "--open", cwd=tmp_path, env=env)
    assert result.returncode == 0, result.stderr
    # Absolute, so the viewer cannot take "-f.png" for an option.
    assert wait_for(shown) == str(tmp_path / "-f.png")


def test_open_without_a_viewer_says_so(tmp_path):
    env = {"PATH": str(tmp_path / "empty")}
    result = cli("still", ROOT / "examples" / "bubble_sort.py", "--at", "0", "-o", "f.png",
                 "--scale", "0.25", "--open", cwd=tmp_path, env=env)
    assert result.returncode == 1
    assert result.stderr.startswith("morvanta: error: cannot open f.png: xdg-open is not installed")
    assert (tmp_path / "f.png").exists()


SELF_RUNNING = """\
import morvanta
explanation = morvanta.Explanation(64, 36)
box = explanation.rect("box", x=10, y=18, w=8, h=8)
explanation.opening()
box.x = 50
explanation.event(0.5)
if __name__ == "__main__":
    morvanta.main(explanation)
"""


@pytest.mark.parametrize("args, written, size", [
    ([], "swap.mp4", (64, 36)),
    (["--scale", "2", "--fps", "4"], "swap.mp4", (128, 72)),
    (["render", "-o", "deep/v.mp4"], "deep/v.mp4", (64, 36)),
    (["still", "--at", "0.25"], "swap.png", (64, 36)),
])
def test_a_script_run_by_itself_takes_the_same_commands(tmp_path, args, written, size):
    (tmp_path / "swap.py").write_text(SELF_RUNNING)
    result = subprocess.run([sys.executable, "swap.py", *args], cwd=tmp_path, capture_output=True,
                            text=True, timeout=120, env={**os.environ, "PYTHONPATH": PACKAGE_ROOT})
    assert result.returncode == 0, result.stderr
    out = tmp_path / written
    assert result.stdout.splitlines()[-1].startswith(f"morvanta: wrote {written} (")
    if out.suffix == ".png":
        data = out.read_bytes()
        assert (int.from_bytes(data[16:20]), int.from_bytes(data[20:24])) == size
    elif shutil.which("ffprobe"):
        assert probe(out)[:2] == size


def test_a_script_run_by_itself_fails_in_one_line(tmp_path):
    (tmp_path / "swap.py").write_text(SELF_RUNNING)
    run = lambda *args: subprocess.run(  # noqa: E731
        [sys.executable, "swap.py", *args], cwd=tmp_path, capture_output=True, text=True,
        timeout=60, env={**os.environ, "PYTHONPATH": PACKAGE_ROOT, "MORVANTA_FFMPEG": "absent"})
    result = run()
    assert result.returncode == 1
    assert result.stderr.startswith("morvanta: error: ffmpeg not found")
    assert result.stderr.count("\n") == 1
    assert run("still").returncode == 2  # --at is required
    assert "python3 swap.py still --at 2.5 -o frame.png" in run("--help").stdout


def test_main_wants_an_explanation():
    with pytest.raises(TypeError, match="main\\(\\) renders an Explanation, not str"):
        morvanta.main("swap.py")


def test_a_cold_formula_cache_is_announced(tmp_path, monkeypatch):
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    ex = morvanta.Explanation()
    ex.formula("a", r"x^2")
    ex.formula("b", r"\frac{1}{2}")
    ex.formula("c", r"x^2", size=50)  # the same formula at another size is typeset once
    ex.opening()
    ex.event(1)
    assert progress.formulas_to_typeset(ex.scenes) == 2
    script = tmp_path / "f.py"
    script.write_text("import morvanta\nex = morvanta.Explanation()\nex.formula('a', 'x')\n"
                      "ex.opening()\nex.event(1)\n")
    result = cli("still", script, "--at", "0", "-o", tmp_path / "f.png", env={"TMPDIR": str(tmp_path)})
    assert result.stdout.splitlines()[0] == (
        f"morvanta: typesetting 1 formula with typst (the first time only: they are kept in "
        f"{tmp_path / 'morvanta-math'})")
    (tmp_path / "morvanta-math").mkdir(exist_ok=True)
    (tmp_path / "morvanta-math" / "ef09e0f4895a251d.svg").write_text("<svg/>")
    assert progress.formulas_to_typeset(ex.scenes) == 0


@pytest.mark.skipif(shutil.which("typst") is None, reason="typst is not on PATH")
def test_formulas_measured_while_writing_share_their_runs_with_the_render(tmp_path):
    # A typst that logs each run and the formulas it sets.
    log = tmp_path / "runs"
    (tmp_path / "bin").mkdir()
    wrapper = tmp_path / "bin" / "typst"
    wrapper.write_text(f"#!/bin/sh\necho run >> {log}\ngrep '^\\$' \"$4\" >> {log}\n"
                       f"exec {shutil.which('typst')} \"$@\"\n")
    wrapper.chmod(0o755)
    result = cli("still", ROOT / "examples" / "quadratic_formula.py", "--at", "0", "-o",
                 tmp_path / "f.png", env={"PATH": f"{wrapper.parent}:{os.environ['PATH']}",
                                          "TMPDIR": str(tmp_path)})
    assert result.returncode == 0, result.stderr
    lines = log.read_text().splitlines()
    formulas = [line for line in lines if line != "run"]
    # The arrow's part is looked for at the author's line, three steps before the last is
    # written; the box around the coloured last step sets everything recorded since, so the
    # still finds every formula typeset, and none is typeset twice.
    assert lines.count("run") == 2
    assert len(formulas) == len(set(formulas)) == 9


def test_an_encoder_failure_reads_as_a_sentence_after_the_encoders_own(tmp_path):
    (tmp_path / "swap.py").write_text(SELF_RUNNING)
    encoder = tmp_path / "ffmpeg"
    encoder.write_text("#!/bin/sh\ncat > /dev/null\necho 'v.mp4: Permission denied' >&2\nexit 1\n")
    encoder.chmod(0o755)
    result = cli("render", "swap.py", "-o", "v.mp4", cwd=tmp_path,
                 env={"MORVANTA_FFMPEG": str(encoder)})
    assert result.returncode == 1
    assert result.stderr.splitlines() == [
        "v.mp4: Permission denied",
        "morvanta: error: ffmpeg could not make v.mp4: it ended with exit status 1, and ffmpeg's "
        "own message on standard error says why — check that the folder is writable, that the "
        "disk has room, and that the name ends in .mp4"]
