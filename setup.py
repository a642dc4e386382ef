"""The engine `_morvanta` for setuptools (``pip install .``), built by the project's CMake build.

The CMake build folder is, in this order: the one named by MORVANTA_BUILD_DIR; ``build/`` when
``make build`` configured it for this checkout (so a wheel costs seconds, not a whole build);
otherwise a new one in setuptools' temporary folder, holding the engine only (no tests, no
benchmarks). The module is built for the stable ABI of Python 3.10 and later: one abi3 wheel
serves every such interpreter.
"""
import os
import shutil
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def configured_for_this_checkout(folder: Path) -> bool:
    cache = folder / "CMakeCache.txt"
    if not cache.is_file():
        return False
    home = f"CMAKE_HOME_DIRECTORY:INTERNAL={ROOT}"
    return any(line == home for line in cache.read_text(errors="replace").splitlines())


class CMakeBuild(build_ext):
    """Builds the one extension with CMake instead of compiling its (empty) source list."""

    def build_extension(self, ext: Extension) -> None:
        folder = self.cmake_folder()
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        self.spawn(["cmake", "--build", str(folder), "--target", "_morvanta", "--parallel", jobs])
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(folder / "python" / "morvanta" / "_morvanta.abi3.so", target)

    def cmake_folder(self) -> Path:
        given = os.environ.get("MORVANTA_BUILD_DIR")
        if given:
            folder = Path(given).resolve()
            if not (folder / "CMakeCache.txt").is_file():
                sys.exit(f"MORVANTA_BUILD_DIR={given} is not a configured CMake build folder — "
                         "run `make build` first, or unset it to build from scratch")
            return folder
        if configured_for_this_checkout(ROOT / "build"):
            return ROOT / "build"
        folder = Path(self.build_temp).resolve() / "cmake"
        self.spawn(["cmake", "-S", str(ROOT), "-B", str(folder), "-DCMAKE_BUILD_TYPE=Release",
                    "-DMORVANTA_TESTS=OFF", "-DMORVANTA_BENCH=OFF",
                    f"-DPython3_EXECUTABLE={sys.executable}"])
        return folder


setup(
    ext_modules=[Extension("morvanta._morvanta", sources=[], py_limited_api=True)],
    cmdclass={"build_ext": CMakeBuild},
    options={
        "bdist_wheel": {"py_limited_api": "cp310"},
        # setuptools' own scratch space apart from CMake's build/, like the other build folders.
        "build": {"build_base": "build-python"},
        "egg_info": {"egg_base": "build-python"},
    },
)
