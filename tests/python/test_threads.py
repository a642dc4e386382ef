"""Renders from several Python threads at once take turns on the interpreter lock and give the
same files as the same renders one after another."""

import threading

from morvanta import _morvanta
from test_render_support import mixed_scenes, recording_encoder  # noqa: F401 (fixture)

# The stand-in encoder keeps its raw frames in the file it is asked to write.
KEEP_FRAMES = 'for last; do :; done\ncat > "$last"\n'


def jobs(folder):
    """(kind, output, keyword arguments) of renders that differ in size, time and rate."""
    out = []
    for i in range(6):
        size = dict(width=160.0 + 32 * i, height=90.0 + 16 * i)
        out.append(("still", folder / f"still{i}.png", dict(seconds=0.3 * i, scale=1 + 0.5 * (i % 2), **size)))
        out.append(("video", folder / f"video{i}.mp4", dict(fps=4.0 + i, **size)))
    return out


def run(kind, output, kw):
    scenes, durations = mixed_scenes(), [1.0, 1.0]
    if kind == "still":
        kw = dict(kw)
        _morvanta.render_frame_png(scenes, [], [], durations, kw.pop("seconds"), str(output), **kw)
    else:
        _morvanta.render(scenes, [], [], durations, str(output), **kw)


def test_threads_write_what_serial_renders_write(tmp_path, recording_encoder):
    recording_encoder(KEEP_FRAMES)
    (tmp_path / "serial").mkdir()
    (tmp_path / "threads").mkdir()
    for job in jobs(tmp_path / "serial"):
        run(*job)
    failures = []

    def worker(job):
        try:
            run(*job)
        except BaseException as error:  # reported below, with the job
            failures.append((job, error))

    threads = [threading.Thread(target=worker, args=(job,)) for job in jobs(tmp_path / "threads")]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    for kind, serial, _ in jobs(tmp_path / "serial"):
        threaded = tmp_path / "threads" / serial.name
        assert threaded.read_bytes() == serial.read_bytes(), serial.name
