"""Ctrl-C during a render: a real SIGINT sent to the Python process alone (not to the encoder)
ends the call with KeyboardInterrupt within moments, and ends the encoder with it."""

import os
import signal
import subprocess
import sys
import textwrap
import time
import wave
from pathlib import Path

import pytest

import morvanta

# The package under test, wherever this run imports it from.
PYTHON_DIR = Path(morvanta.__file__).absolute().parents[1]

# The child prints "ready" just before the call, then reports how the call ended.
CHILD = textwrap.dedent("""
    import sys
    from morvanta import _morvanta
    box = dict(item="box", kind="rect", x=10.0, y=10.0, x2=0.0, y2=0.0, w=8.0, h=8.0, r=0.0,
               color="red", edge="", edge_w=0.0, points=[], text="", size=0.0, layer=0,
               opacity=1.0, scale_x=1.0, scale_y=1.0, rotate=0.0, pivot="")
    scenes = [[box], [dict(box, x=300.0)]]
    print("ready", flush=True)
    try:
        {call}
    except KeyboardInterrupt:
        print("KeyboardInterrupt", flush=True)
        sys.exit(3)
    print("finished", flush=True)
""")

LONG_VIDEO = "_morvanta.render(scenes, [], [], [600.0], sys.argv[1], width=320.0, height=180.0)"
BIG_STILL = ("_morvanta.render_frame_png(scenes, [], [], [1.0], 0.5, sys.argv[1], width=8192.0, "
             "height=8192.0)")


def default_sigint():
    """A process started in the background of a shell inherits SIGINT ignored, and Python then
    installs no handler for it: the children get the default, as from a terminal."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def interrupt(call, output, env, delay=0.5):
    """Runs the call in a child and sends it SIGINT `delay` seconds into the call; returns what
    the child printed after "ready" and its exit status."""
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(call=call), str(output)], env=env,
                             stdout=subprocess.PIPE, text=True, preexec_fn=default_sigint)
    try:
        assert child.stdout.readline() == "ready\n"
        time.sleep(delay)
        os.kill(child.pid, signal.SIGINT)
        # Far longer than the few frames it may take; the whole video would take minutes.
        out, _ = child.communicate(timeout=60)
        return out, child.returncode
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()


def child_env(**extra):
    return dict(os.environ, PYTHONPATH=str(PYTHON_DIR), **extra)


def encoder_script(tmp_path, body):
    program = tmp_path / "encoder"
    program.write_text(f"#!/bin/sh\necho $$ > '{tmp_path}/pid'\n{body}\n")
    program.chmod(0o755)
    return str(program)


def gone(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    return False


@pytest.mark.parametrize("encoder", ["ffmpeg", "reads everything", "never reads"])
def test_ctrl_c_stops_a_long_video_and_ends_the_encoder(tmp_path, encoder):
    env = child_env()
    if encoder == "reads everything":
        env["MORVANTA_FFMPEG"] = encoder_script(tmp_path, "exec cat > /dev/null")
    elif encoder == "never reads":
        # The frame being written blocks on a full pipe: the signal interrupts that write.
        env["MORVANTA_FFMPEG"] = encoder_script(tmp_path, "exec sleep 600")
    out, status = interrupt(LONG_VIDEO, tmp_path / "v.mp4", env)
    assert (out, status) == ("KeyboardInterrupt\n", 3)
    if encoder != "ffmpeg":
        assert gone(int((tmp_path / "pid").read_text()))


def test_ctrl_c_during_a_still_writes_no_file(tmp_path):
    out, status = interrupt(BIG_STILL, tmp_path / "f.png", child_env(), delay=0.3)
    assert (out, status) == ("KeyboardInterrupt\n", 3)
    assert not (tmp_path / "f.png").exists()


def test_a_handler_that_does_not_raise_lets_the_render_finish(tmp_path):
    call = ("import signal; signal.signal(signal.SIGINT, lambda *a: print('noted', flush=True)); "
            "_morvanta.render(scenes, [], [], [1.0], sys.argv[1], width=32.0, height=32.0)")
    env = child_env(MORVANTA_FFMPEG=encoder_script(tmp_path, "sleep 1; exec cat > /dev/null"))
    out, status = interrupt(call, tmp_path / "v.mp4", env, delay=0.3)
    assert (out, status) == ("noted\nfinished\n", 0)


LONG_SCRIPT = textwrap.dedent("""
    import morvanta
    explanation = morvanta.Explanation(320, 180)
    box = explanation.rect("box", x=20, y=90, w=16, h=16, color="red")
    explanation.opening()
    box.x = 300
    explanation.event(600)
""")


def test_ctrl_c_in_the_command_line_keeps_the_earlier_video(tmp_path):
    (tmp_path / "long.py").write_text(LONG_SCRIPT)
    video = tmp_path / "out.mp4"
    video.write_bytes(b"an earlier video")
    child = subprocess.Popen([sys.executable, "-m", "morvanta", "render", "long.py", "-o", "out.mp4"],
                             cwd=tmp_path, env=child_env(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             preexec_fn=default_sigint)
    try:
        # The encoder has begun the video under its temporary name: the render is under way.
        deadline = time.monotonic() + 60
        while not [p for p in tmp_path.iterdir() if p.name.endswith(".part.mp4")]:
            assert child.poll() is None and time.monotonic() < deadline
            time.sleep(0.05)
        os.kill(child.pid, signal.SIGINT)
        _, err = child.communicate(timeout=60)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert child.returncode == 130, err
    assert sorted(p.name for p in tmp_path.iterdir()) == ["long.py", "out.mp4"]
    assert video.read_bytes() == b"an earlier video"


SIGINT_AS = {"handled": default_sigint, "ignored": lambda: signal.signal(signal.SIGINT, signal.SIG_IGN)}


def start_render(tmp_path, script, sigint):
    """The command line rendering `script` in a process group of its own, as a shell starts a
    job, with SIGINT handled by Python or (a background job of a script) ignored."""
    (tmp_path / "script.py").write_text(script)
    return subprocess.Popen([sys.executable, "-m", "morvanta", "render", "script.py", "-o", "out.mp4"],
                            cwd=tmp_path, env=child_env(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, process_group=0, preexec_fn=SIGINT_AS[sigint])


def under_way(child, folder):
    """Waits until the encoder has begun the video under its temporary name."""
    deadline = time.monotonic() + 60
    while not [p for p in folder.iterdir() if p.name.endswith(".part.mp4")]:
        assert child.poll() is None and time.monotonic() < deadline
        time.sleep(0.02)


def seconds_of(video):
    probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                            str(video)], capture_output=True, text=True, check=True)
    return float(probe.stdout)


# Long enough that the render is still going when Ctrl-C comes, short enough to finish after it.
SHORT_SCRIPT = LONG_SCRIPT.replace("Explanation(320, 180)", "Explanation(640, 360)").replace("event(600)",
                                                                                             "event(40)")


@pytest.mark.parametrize("sigint, status, said, left", [
    ("handled", 130, "morvanta: interrupted\n", ["script.py"]),
    # Ignored by our process, so by the whole render: the job carries on as its shell asked.
    ("ignored", 0, "", ["out.mp4", "script.py"]),
])
def test_ctrl_c_at_a_terminal_reaches_the_whole_render_alike(tmp_path, sigint, status, said, left):
    child = start_render(tmp_path, SHORT_SCRIPT, sigint)
    try:
        under_way(child, tmp_path)
        # A terminal's Ctrl-C is SIGINT to every process of the foreground group.
        os.killpg(child.pid, signal.SIGINT)
        _, err = child.communicate(timeout=120)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert child.returncode == status, err
    assert "error" not in err and err.endswith(said)
    assert sorted(p.name for p in tmp_path.iterdir()) == left
    if "out.mp4" in left:
        assert seconds_of(tmp_path / "out.mp4") == pytest.approx(40, abs=0.1)


@pytest.mark.parametrize("encoder_body, replaced", [
    ("for last; do :; done\ncat > \"$last\"", True),
    ("for last; do :; done\nhead -c 100 > \"$last\"\nexit 1", False),
])
def test_the_package_replaces_a_file_only_with_a_complete_one(tmp_path, monkeypatch, encoder_body, replaced):
    monkeypatch.setenv("MORVANTA_FFMPEG", encoder_script(tmp_path, encoder_body))
    ex = morvanta.Explanation(32, 32)
    ex.rect("box", x=10, y=10, w=8, h=8)
    ex.opening()
    ex.event(1)
    folder = tmp_path / "out"
    folder.mkdir()
    for name, write in (("v.mp4", lambda path: ex.render(path)), ("f.png", lambda path: ex.still(0.5, path))):
        target = folder / name
        target.write_bytes(b"earlier")
        if replaced or name == "f.png":
            assert write(target) == target
            assert target.read_bytes() != b"earlier"
        else:
            with pytest.raises(ValueError):
                write(target)
            assert target.read_bytes() == b"earlier"
    assert sorted(p.name for p in folder.iterdir()) == ["f.png", "v.mp4"]


@pytest.mark.parametrize("output, sound", [
    ("v.gif", False),  # the H.264 video, then the GIF made from it
    ("v.mp4", True),  # the picture, then the sound added to it
])
def test_every_encoder_run_of_a_render_leads_a_process_group_of_its_own(tmp_path, monkeypatch, output, sound):
    # So a terminal's Ctrl-C reaches only this process, which decides for the whole render.
    record = ('echo $$ $(cut -d" " -f5 /proc/$$/stat) >> "%s"\n'
              'for last; do :; done\ncat > "${last#file:}"')
    monkeypatch.setenv("MORVANTA_FFMPEG", encoder_script(tmp_path, record % (tmp_path / "groups")))
    ex = morvanta.Explanation(32, 32)
    ex.rect("box", x=10, y=10, w=8, h=8)
    ex.opening()
    if sound:
        with wave.open(str(tmp_path / "beep.wav"), "wb") as beep:
            beep.setnchannels(1)
            beep.setsampwidth(2)
            beep.setframerate(8000)
            beep.writeframes(b"\x00\x40" * 800)
        ex.sound(tmp_path / "beep.wav")
    ex.event(1)
    ex.render(tmp_path / output)
    runs = [line.split() for line in (tmp_path / "groups").read_text().splitlines()]
    assert len(runs) == 2
    for pid, group in runs:
        assert pid == group != str(os.getpgrp())
