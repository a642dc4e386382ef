"""The package as pip builds and installs it: one abi3 wheel holding the package and nothing
else, and a working `morvanta` command in a fresh virtual environment.

The builds reuse the CMake build folder of `make build` (MORVANTA_BUILD_DIR), so each takes
seconds; the sources are copied out first so that pip writes nothing into the checkout.
"""
import importlib.util
import os
import platform
import shutil
import subprocess
import sys
import zipfile
from email.parser import Parser
from pathlib import Path

import pytest

import morvanta

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build"
PACKAGE = ROOT / "python" / "morvanta"
TOOLS = ("pip", "setuptools", "wheel", "venv")

pytestmark = [
    pytest.mark.skipif(not (BUILD / "CMakeCache.txt").is_file(),
                       reason="needs the CMake build folder of `make build`"),
    pytest.mark.skipif(any(importlib.util.find_spec(tool) is None for tool in TOOLS),
                       reason=f"needs {', '.join(TOOLS)} for {sys.executable}"),
]


def environment():
    """This environment without the checkout on the import path, reusing the engine's build."""
    env = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    env["MORVANTA_BUILD_DIR"] = str(BUILD)
    env["PIP_NO_INDEX"] = "1"  # everything needed is here: never ask a package index
    return env


def run(*args, cwd=None, timeout=300):
    result = subprocess.run([str(arg) for arg in args], cwd=cwd, env=environment(),
                            capture_output=True, text=True, timeout=timeout)
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout


@pytest.fixture(scope="module")
def source(tmp_path_factory):
    """What a pip build reads from the checkout, copied: build files, licences, the package."""
    copy = tmp_path_factory.mktemp("source")
    for name in ("pyproject.toml", "setup.py", "MANIFEST.in", "README.md", "LICENSE"):
        shutil.copy2(ROOT / name, copy / name)
    shutil.copytree(ROOT / "licenses", copy / "licenses")
    shutil.copytree(PACKAGE, copy / "python" / "morvanta",
                    ignore=shutil.ignore_patterns("*.so", "__pycache__"))
    return copy


@pytest.fixture(scope="module")
def wheel(source, tmp_path_factory):
    out = tmp_path_factory.mktemp("wheels")
    run(sys.executable, "-m", "pip", "wheel", "--no-build-isolation", "--no-deps", "-w", out,
        source)
    wheels = list(out.iterdir())
    assert len(wheels) == 1, wheels
    return wheels[0]


def test_one_abi3_wheel_with_the_package_and_nothing_else(wheel):
    version = morvanta.__version__
    assert wheel.name == f"morvanta-{version}-cp310-abi3-linux_{platform.machine()}.whl"
    with zipfile.ZipFile(wheel) as archive:
        names = set(archive.namelist())
        info = f"morvanta-{version}.dist-info"
        tags = Parser().parsestr(archive.read(f"{info}/WHEEL").decode())
        metadata = Parser().parsestr(archive.read(f"{info}/METADATA").decode())
        entry_points = archive.read(f"{info}/entry_points.txt").decode()
    assert tags.get_all("Tag") == [f"cp310-abi3-linux_{platform.machine()}"]
    assert tags["Root-Is-Purelib"] == "false"
    package = {f"morvanta/{path.name}" for path in PACKAGE.glob("*.py")}
    package |= {"morvanta/py.typed", "morvanta/_morvanta.pyi", "morvanta/_morvanta.abi3.so"}
    described = {f"{info}/{name}" for name in ("METADATA", "WHEEL", "RECORD", "entry_points.txt",
                                               "top_level.txt", "LICENSE", "fonts.txt")}
    assert names == package | described  # no tests, build folders or caches
    assert (metadata["Name"], metadata["Version"]) == ("morvanta", version)
    assert metadata["Requires-Python"] == ">=3.10"
    assert metadata["License"] == "MIT"
    assert metadata["Summary"].startswith("Algorithm and maths explanations")
    assert "Programming Language :: Python :: 3.10" in metadata.get_all("Classifier")
    assert "morvanta = morvanta.cli:main" in entry_points


def test_pip_install_gives_a_working_command_in_a_fresh_venv(source, tmp_path):
    venv = tmp_path / "venv"
    # Debian's pip, setuptools and wheel serve the venv through the system site packages.
    run(sys.executable, "-m", "venv", "--system-site-packages", "--without-pip", venv)
    python = venv / "bin" / "python"
    run(python, "-m", "pip", "install", "--no-build-isolation", source)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    location = run(python, "-c", "import morvanta; print(morvanta._morvanta.__file__)",
                   cwd=elsewhere)
    assert Path(location.strip()).is_relative_to(venv)
    assert run(venv / "bin" / "morvanta", "--version").strip() == \
        f"morvanta {morvanta.__version__}"
    frame = elsewhere / "frame.png"
    run(venv / "bin" / "morvanta", "still", ROOT / "examples" / "bubble_sort.py", "--at", "1",
        "-o", frame, "--scale", "0.25", cwd=elsewhere)
    assert frame.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
