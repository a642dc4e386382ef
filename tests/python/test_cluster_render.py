"""Rendering on a Dask cluster: one video in segments joined into the single render's video,
many scripts at once, failures named, interruption, and the package without Dask."""
import json
import os
import shutil
import subprocess
import sys
import textwrap
import time
from pathlib import Path

import pytest

import morvanta
from morvanta import distributed as cluster_render
from morvanta.script import load_explanation

distributed = pytest.importorskip("distributed")

PACKAGE_ROOT = str(Path(morvanta.__file__).absolute().parents[1])

SCRIPT = """\
import morvanta
explanation = morvanta.Explanation(160, 90)
box = explanation.rect("box", x=20, y=45, w=20, h=20, color={color!r})
explanation.opening()
box.x = 140
explanation.event({first})
box.color = "blue"
explanation.event(0.5)
"""


def script(folder, name, first=1.0, color="orange", text=None):
    path = Path(folder) / name
    path.write_text(text if text is not None else SCRIPT.format(first=first, color=color))
    return str(path)


def cli(*args, env=None):
    environment = {**os.environ, "PYTHONPATH": PACKAGE_ROOT, **(env or {})}
    return subprocess.run([sys.executable, "-m", "morvanta", *map(str, args)], env=environment,
                          capture_output=True, text=True, timeout=300)


def probe(path):
    """(width, height, decoded frames, stream length in time-base ticks, container duration)."""
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=width,height,nb_read_frames,duration_ts:format=duration", "-of", "json",
         str(path)], check=True, capture_output=True, text=True).stdout
    data = json.loads(out)
    stream = data["streams"][0]
    return (stream["width"], stream["height"], int(stream["nb_read_frames"]),
            stream["duration_ts"], data["format"]["duration"])


@pytest.fixture(scope="module")
def scheduler():
    """A real local cluster of two worker processes, shared by this module's tests."""
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as local:
        yield local.scheduler_address


@pytest.fixture
def client(scheduler):
    with distributed.Client(scheduler) as connected:
        yield connected


@pytest.mark.parametrize("segments, fps", [(3, 30), (20, 7)])
def test_segments_join_into_the_single_render(tmp_path, scheduler, segments, fps):
    source = script(tmp_path, "box.py")
    single = load_explanation(source).render(tmp_path / "single.mp4", fps=fps)
    joined = tmp_path / "joined.mp4"
    result = cli("render", source, "-o", joined, "--fps", fps, "--segments", segments,
                 "--cluster", scheduler)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[-1].startswith(f"morvanta: wrote {joined} (1.5 s of video, ")
    # Same size, frames, and time of every frame: the stream's length in ticks and the file's.
    assert probe(joined) == probe(single)
    assert sorted(os.listdir(tmp_path)) == ["box.py", "joined.mp4", "single.mp4"]


@pytest.mark.skipif(shutil.which("espeak-ng") is None, reason="needs espeak-ng")
def test_the_join_adds_the_sound_and_subtitles_the_segments_lack(tmp_path, scheduler):
    narrated = SCRIPT.replace("explanation.event(0.5)",
                              'explanation.say("Blue now.")\nexplanation.event(0.5)')
    source = script(tmp_path, "said.py", text=narrated.format(first=1.0, color="orange"))
    single = load_explanation(source).render(tmp_path / "single.mp4")
    joined = tmp_path / "joined.mp4"
    result = cli("render", source, "-o", joined, "--segments", 2, "--cluster", scheduler)
    assert result.returncode == 0, result.stderr
    kinds = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type",
                            "-of", "csv=p=0", str(joined)], capture_output=True, text=True,
                           check=True).stdout.split()
    assert kinds == ["video", "audio", "subtitle"]
    assert probe(joined) == probe(single)
    assert joined.with_suffix(".srt").read_text() == single.with_suffix(".srt").read_text()


# Encoders for the second of three parts, on a cluster the command starts: one that fails,
# and one that kills its worker process the first time (Dask runs the part again elsewhere).
FAILS = "cat >/dev/null; exit 3"
KILLS_ONCE = 'if [ ! -e "$DIR/killed" ]; then touch "$DIR/killed"; kill -9 $PPID; exit 1; fi'


@pytest.mark.parametrize("second_part, error", [
    (FAILS, "morvanta: error: segment 2 of 3 failed: encoder could not make the segment's "
            "video: it ended with exit status 3, and encoder's own message on standard error "
            "says why — check that the folder is writable, that the disk has room, and that the "
            "name ends in .mp4"),
    (KILLS_ONCE, None),
])
def test_a_segment_that_fails_or_loses_its_worker(tmp_path, second_part, error):
    encoder = tmp_path / "encoder"
    encoder.write_text(f'#!/bin/sh\nDIR="{tmp_path}"\nfor last; do :; done\n'
                       f'case "$last" in *part-1.mp4) {second_part};; esac\nexec ffmpeg "$@"\n')
    encoder.chmod(0o700)
    output = tmp_path / "out.mp4"
    output.write_bytes(b"the previous video")
    source = script(tmp_path, "box.py")
    result = cli("render", source, "-o", output, "--segments", "3", "--workers", "2",
                 env={"MORVANTA_FFMPEG": str(encoder)})
    assert result.returncode == (1 if error else 0), result.stderr
    if error:
        assert error in result.stderr.splitlines()  # among the encoders' own lines
        assert output.read_bytes() == b"the previous video"
    else:
        assert (tmp_path / "killed").exists()
        assert probe(output) == probe(load_explanation(source).render(tmp_path / "single.mp4"))
    assert not [name for name in os.listdir(tmp_path) if name.startswith(".")]


def test_render_many_lands_each_video_and_reports_each_failure(tmp_path, scheduler):
    scripts = [script(tmp_path, "short.py", first=0.5),
               script(tmp_path, "broken.py", text="import morvanta\nundefined_name\n"),
               script(tmp_path, "long.py", first=2.0),
               script(tmp_path, "odd.py", color="no such colour")]
    out_dir = tmp_path / "videos"
    result = cli("render-many", *scripts, "--out-dir", out_dir, "--fps", 10,
                 "--cluster", scheduler)
    assert result.returncode == 1
    errors = result.stderr.splitlines()
    assert errors[-1] == "morvanta: error: 2 of 4 scripts failed"
    assert f"morvanta: error: {scripts[1]}:2: NameError: name 'undefined_name' is not defined" \
        in errors
    assert sum(line.startswith(f"morvanta: error: {scripts[3]}:") for line in errors) == 1
    wrote = sorted(line.split(", ")[:2] for line in result.stdout.splitlines())
    assert wrote == [[f"morvanta: wrote {out_dir / 'long.mp4'} (2.5 s of video", "27 frames"],
                     [f"morvanta: wrote {out_dir / 'short.mp4'} (1 s of video", "11 frames"]]
    assert sorted(os.listdir(out_dir)) == ["long.mp4", "short.mp4"]
    # 2.5 s in steps of 0.1 s summed in single precision: the 26th lands just below the end.
    assert probe(out_dir / "short.mp4")[2] == 11 and probe(out_dir / "long.mp4")[2] == 27


def test_two_scripts_of_one_name_are_refused_before_any_work(tmp_path, client):
    (tmp_path / "a").mkdir(), (tmp_path / "b").mkdir()
    first, second = script(tmp_path / "a", "intro.py"), script(tmp_path / "b", "intro.py")
    with pytest.raises(ValueError, match="would both be rendered to .*intro.mp4"):
        cluster_render.render_many(client, [first, second], tmp_path / "out")
    assert not (tmp_path / "out").exists()


def test_interrupting_cancels_the_clusters_tasks(tmp_path, client):
    output = tmp_path / "out.mp4"
    output.write_bytes(b"the previous video")

    def interrupt(line):
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        cluster_render.render_segments(client, load_explanation(script(tmp_path, "box.py")),
                                       output, 12, report=interrupt)
    assert output.read_bytes() == b"the previous video"
    assert sorted(os.listdir(tmp_path)) == ["box.py", "out.mp4"]
    deadline = time.monotonic() + 30
    while client.run_on_scheduler(lambda dask_scheduler: len(dask_scheduler.tasks)):
        assert time.monotonic() < deadline, "the segments were not cancelled"
        time.sleep(0.1)


def test_files_travel_with_the_task(tmp_path, monkeypatch):
    """A worker without the script's folder reads its pictures from the task itself."""
    picture = tmp_path / "pic.svg"
    picture.write_bytes(b"<svg/>")
    explanation = morvanta.Explanation(160, 90)
    explanation.svg("drawing", picture)
    explanation.svg("again", picture)
    explanation.opening()
    explanation.event(1.0)
    job = cluster_render.VideoJob.of("drawing.py", explanation, 30, 1)
    picture.unlink()

    seen = []

    def render_range(scenes, *rest, **settings):
        seen.extend(shape["text"] for scene in scenes for shape in scene)
        raise ValueError(f"cannot read {seen[0]}")
    monkeypatch.setattr(morvanta._morvanta._internal, "_render_range", render_range)
    monkeypatch.setenv("MORVANTA_FFMPEG", sys.executable)  # any program that exists
    with pytest.raises(ValueError) as failed:
        cluster_render.render_part(job, 0, 1)
    assert len(set(seen)) == 1 and Path(seen[0]).name == "pic.svg"
    assert Path(seen[0]).read_bytes() == b"<svg/>"
    # Messages name the file as the script did.
    assert str(failed.value) == f"cannot read {picture}"


def test_without_dask_the_cluster_options_say_what_to_install(tmp_path):
    program = textwrap.dedent(f"""\
        import sys
        sys.modules["distributed"] = None  # as if it were not installed
        from morvanta import cli
        cli.main(argv=["render", {script(tmp_path, "box.py")!r}, "-o", "o.mp4",
                       "--segments", "2"])
        """)
    result = subprocess.run([sys.executable, "-c", program], cwd=tmp_path, capture_output=True,
                            text=True, env={**os.environ, "PYTHONPATH": PACKAGE_ROOT})
    assert result.returncode == 1
    assert result.stderr == ("morvanta: error: rendering on a cluster needs Dask's distributed "
                             "package, which is not installed — install it (Debian: apt-get "
                             "install python3-distributed)\n")
