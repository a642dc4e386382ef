"""Rendering on a Dask cluster: many explanation scripts at once (`render_many`), or one video
in segments rendered side by side and joined without re-encoding (`render_segments`).

Scripts run where the command runs. A task carries the recorded explanation (scenes, cameras,
rules, durations and the video settings) and the bytes of every image and SVG file it names;
its result is the finished video's bytes. Workers therefore share no folder with the command:
they need Morvanta, ffmpeg and typst, and nothing that the scripts themselves import.

Dask is optional: without it only these functions fail, saying what to install.
"""
from __future__ import annotations

import contextlib
import hashlib
import logging
import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import TYPE_CHECKING, Any, Callable, Iterator, Sequence

from . import _morvanta
from .explanation import Explanation
from .kinds import media_file
from .audio import Mixdown
from .output import (encoder, export_error, message_of, output_file, replaced_on_success,
                     video_arguments, video_file)
from .progress import encoder_rate, file_size
from .script import ScriptError, load_explanation
from .speech import private_folder

MISSING_DASK = ("rendering on a cluster needs Dask's distributed package, which is not "
                "installed — install it (Debian: apt-get install python3-distributed)")
CONNECT_TIMEOUT = "30s"  # under load a scheduler can take this long to answer

Report = Callable[[str], None]

if TYPE_CHECKING:
    import argparse


class ClusterError(Exception):
    """A cluster that cannot be used, or cluster work that failed; the text says which."""


@contextlib.contextmanager
def cluster_client(address: str | None, workers: int | None) -> Iterator[Any]:
    """A Dask client of the scheduler at ``address``, or of a local cluster of ``workers``
    processes started for the duration (one task thread each: the engine has its own pool)."""
    try:
        import distributed
    except ImportError:
        raise ClusterError(MISSING_DASK) from None
    if address is not None:
        try:
            client = distributed.Client(address, timeout=CONNECT_TIMEOUT)
        except (OSError, ValueError, TypeError) as error:
            raise ClusterError(f"cannot reach the Dask scheduler at {address}: "
                               f"{message_of(error)}") from error
        with client:
            yield client
        return
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster) as client:
        yield client


@dataclass(frozen=True)
class VideoJob:
    """One explanation's video as it travels to a worker."""

    name: str  # the script as the user named it, for messages
    # The engine's video arguments before the output (scenes, cameras, rules, durations) and
    # its keywords after it; kept out of the repr, which Dask logs.
    recorded: tuple[Any, ...] = field(repr=False)
    settings: dict[str, float] = field(repr=False)
    # Each file the shapes name that could be read, by that name.
    media: dict[str, bytes] = field(repr=False)

    @classmethod
    def of(cls, name: str, explanation: Explanation, fps: float, scale: float,
           burn: bool = False) -> VideoJob:
        """The job for ``explanation``, after the checks a local render makes first; ``burn``
        draws its subtitles into the frames."""
        recorded, settings = video_arguments(explanation, fps, scale, burn)
        media: dict[str, bytes] = {}
        unreadable: set[str] = set()
        for scene in recorded[0]:
            for shape in scene:
                path = media_file(shape)
                if path is None or path in media or path in unreadable:
                    continue
                try:
                    media[path] = Path(path).read_bytes()
                except OSError:
                    unreadable.add(path)  # the engine names it, as in a local render
        return cls(name, recorded, settings, media)


def _placed(path: str, data: bytes) -> str:
    """A local copy of a file's bytes at a path fixed by their content: the engine keeps media
    by path for the life of the process, so the same picture in every task is loaded once."""
    digest = hashlib.sha256(data).hexdigest()
    target = private_folder("morvanta-media") / digest / (Path(path).name or "file")
    if not target.is_file():
        target.parent.mkdir(exist_ok=True)
        descriptor, partial = tempfile.mkstemp(dir=target.parent)
        with os.fdopen(descriptor, "wb") as out:
            out.write(data)
        os.replace(partial, target)  # whole or not at all, for the worker beside us
    return str(target)


def render_part(job: VideoJob, part: int, parts: int) -> tuple[int, bytes]:
    """On a worker: part ``part`` (from 0) of ``parts`` of the job's video, as (frames, the
    H.264 file's bytes); a part without frames gives (0, b"")."""
    local = {path: _placed(path, data) for path, data in job.media.items()}
    scenes, *rest = job.recorded
    if local:
        scenes = [[{**shape, "text": local[shape["text"]]}
                   if media_file(shape) in local else shape
                   for shape in scene]
                  for scene in scenes]
    encoder()  # a worker without ffmpeg says so before any work
    with tempfile.TemporaryDirectory(prefix="morvanta-part-") as folder:
        out = os.path.join(folder, f"part-{part}.mp4")
        try:
            frames = _morvanta._internal._render_range(scenes, *rest, out, part, parts,
                                                       **job.settings)
        except ValueError as error:
            text = str(error)
            for path, copy in local.items():
                text = text.replace(copy, path)  # the file as the script named it
            plain = ValueError(text)
            # An encoder failure reads as it would in a local render.
            raise export_error(plain, "the segment's video") or plain from None
        return frames, Path(out).read_bytes() if frames else b""


def _same(value: Any) -> Any:
    return value


def _write_atomically(target: Path, data: bytes, tracks: Mixdown = Mixdown()) -> None:
    """``target`` holds the video ``data`` whole, with ``tracks`` added, or keeps what it held."""
    with replaced_on_success(str(target)) as temporary, \
            tracks.finished(str(target), temporary) as picture:
        Path(picture).write_bytes(data)


def _failure(error: BaseException) -> str:
    """A task's failure in one line."""
    if type(error).__name__ == "KilledWorker":
        return "the worker running it died every time it was tried (out of memory?)"
    return message_of(error) or type(error).__name__


def join(chunks: Sequence[tuple[Path, int]], fps: float, output: Path,
         tracks: Mixdown = Mixdown()) -> None:
    """Joins H.264 files of (path, frame count) into ``output`` with the encoder's concat
    demuxer, copying the stream, and adds ``tracks`` (the segments carry no sound); ``output``
    is replaced only once the joined file is complete.

    Each file's duration is given from its frame count: read from the file it would be rounded
    to the container's milliseconds, shifting every later frame's time a little."""
    folder = chunks[0][0].parent
    rate = encoder_rate(fps)
    listing = folder / "segments.txt"
    listing.write_text("".join(f"file '{chunk.name}'\nduration {frames / rate:.6f}\n"
                               for chunk, frames in chunks))
    with replaced_on_success(str(output)) as temporary, \
            tracks.finished(str(output), temporary) as joined:
        result = subprocess.run(
            [encoder(), "-y", "-loglevel", "error", "-f", "concat", "-i",
             str(listing.absolute()), "-c", "copy", str(Path(joined).absolute())],
            stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if result.returncode != 0:
            said = result.stderr.strip().splitlines()
            detail = said[-1] if said else f"exit status {result.returncode}"
            raise ClusterError(f"joining the {len(chunks)} segments into {output} failed: "
                               f"{detail}")


def render_segments(client: Any, explanation: Explanation, output: str | os.PathLike[str],
                    segments: int, fps: float = 30, scale: float = 1, name: str = "explanation",
                    report: Report = lambda line: None, mute: bool = False,
                    burn: bool = False) -> Path:
    """Renders ``explanation`` into ``output`` as ``segments`` contiguous runs of frames on the
    cluster of ``client``, then joins them and adds the sound (unless ``mute``) and subtitles
    (drawn into the frames when ``burn``); returns the output path. ``name`` (the script)
    names the work in messages.

    The segments are kept in a temporary folder next to the output and removed afterwards.
    A failed segment is named in the error and leaves the output as it was; an interruption
    cancels the cluster's tasks.
    """
    if segments < 1:
        raise ValueError(f"segments must be at least 1, not {segments}")
    video_file(output, transcoded=False)
    job = VideoJob.of(name, explanation, fps, scale, burn)
    tracks = explanation._soundtrack.mixdown(explanation.durations, fps, mute, burn)
    encoder()  # the join needs it here
    out = Path(output_file(output)).absolute()
    folder = Path(tempfile.mkdtemp(prefix=f".{out.name}.segments-", dir=out.parent))
    futures: list[Any] = []  # the job's, then one per segment
    try:
        # Sent once rather than once per segment, as a task and not scattered data: should
        # the worker holding it die, Dask computes it again instead of failing every segment.
        shared = client.submit(_same, job, pure=False)
        futures.append(shared)
        parts = [client.submit(render_part, shared, part, segments, pure=False)
                 for part in range(segments)]
        futures += parts
        index = {future.key: part for part, future in enumerate(parts)}
        chunks: dict[int, tuple[Path, int]] = {}
        from distributed import as_completed
        for future in as_completed(parts):
            part = index[future.key]
            try:
                frames, data = future.result()
            except Exception as error:
                raise ClusterError(f"segment {part + 1} of {segments} failed: "
                                   f"{_failure(error)}") from error
            if frames:
                chunk = folder / f"segment-{part:04d}.mp4"
                chunk.write_bytes(data)
                chunks[part] = (chunk, frames)
            report(f"morvanta: segment {part + 1} of {segments} done ({frames} frames)")
        join([chunks[part] for part in sorted(chunks)], job.settings["fps"], out, tracks)
    except BaseException:
        client.cancel(futures)
        raise
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return out


def render_many(client: Any, scripts: Sequence[str], out_dir: str | os.PathLike[str],
                fps: float = 30, scale: float = 1, report: Report = lambda line: None,
                report_error: Report = lambda line: None) -> int:
    """Renders each script's explanation as one task into ``out_dir``/<script name>.mp4.

    Each video lands as soon as it is finished; a script that fails is reported on its own
    line and the others go on. Returns the number of scripts that failed.
    """
    targets = [Path(out_dir) / f"{Path(script).stem}.mp4" for script in scripts]
    seen: dict[Path, str] = {}
    for script, target in zip(scripts, targets):
        if target in seen:
            raise ValueError(f"{seen[target]} and {script} would both be rendered to {target} "
                             "— give the scripts different names")
        seen[target] = script
    Path(out_dir).mkdir(parents=True, exist_ok=True)

    from distributed import as_completed
    failed = 0
    pending: dict[str, tuple[str, Path, float, Mixdown]] = {}
    finished = as_completed(loop=client.loop)
    try:
        for script, target in zip(scripts, targets):
            try:
                explanation = load_explanation(script)
                job = VideoJob.of(script, explanation, fps, scale)
                tracks = explanation._soundtrack.mixdown(explanation.durations, fps)
            except Exception as error:
                failed += 1
                report_error(_script_failure(script, error))
                continue
            future = client.submit(render_part, job, 0, 1, pure=False)
            pending[future.key] = (script, target, explanation.duration, tracks)
            finished.add(future)
        for future in finished:
            script, target, duration, tracks = pending.pop(future.key)
            try:
                frames, data = future.result()
                _write_atomically(target, data, tracks)
            except Exception as error:
                failed += 1
                report_error(_script_failure(script, error))
                continue
            report(f"morvanta: wrote {target} ({duration:g} s of video, {frames} frames, "
                   f"{file_size(target)})")
    except BaseException:
        client.cancel(list(finished.futures))
        raise
    return failed


def _script_failure(script: str, error: BaseException) -> str:
    message = _failure(error)
    # A script's own failures already begin with its name.
    return f"morvanta: error: {message if isinstance(error, ScriptError) else f'{script}: {message}'}"


def _local_workers(arguments: argparse.Namespace, tasks: int) -> int | None:
    """Processes of the local cluster: as asked, else one per task up to one per processor;
    None when a running cluster is named."""
    if arguments.cluster is not None:
        return None
    return arguments.workers or max(1, min(tasks, os.cpu_count() or 1))


def render_command(arguments: argparse.Namespace, explanation: Explanation, what: str,
                   fps: float, scale: float, say: Report) -> Path:
    """``render --segments K [--cluster | --workers N]``; returns the file written."""
    segments = arguments.segments or 1
    with cluster_client(arguments.cluster, _local_workers(arguments, segments)) as client:
        return render_segments(client, explanation, arguments.output, segments, fps, scale,
                               name=what, report=say, mute=arguments.mute,
                               burn=arguments.burn_subtitles)


def render_many_command(arguments: argparse.Namespace, say: Report) -> None:
    """``render-many SCRIPT... --out-dir DIR [--cluster | --workers N]``: the videos land as
    they are done; raises `ClusterError` at the end when any script failed."""
    started = time.perf_counter()
    scripts = arguments.scripts
    with cluster_client(arguments.cluster, _local_workers(arguments, len(scripts))) as client:
        failed = render_many(client, scripts, arguments.out_dir, arguments.fps, arguments.scale,
                             report=say,
                             report_error=lambda line: print(line, file=sys.stderr, flush=True))
    if failed:
        raise ClusterError(f"{failed} of {len(scripts)} scripts failed")
    say(f"morvanta: rendered {len(scripts)} scripts into {arguments.out_dir} in "
        f"{time.perf_counter() - started:.1f} s")
