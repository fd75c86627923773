"""Reference packages and tools of the benchmarks, installed on first use.

The benchmarks compare this package with peers on the same machine in the
same run; a peer that is missing is installed with pip into the running
interpreter (or, for a system tool, with apt-get) before the benchmark starts.
A benchmark that times core code through a small C++ driver builds the core
library it links against here as well (core_driver).
"""
import importlib
import os
import shutil
import subprocess
import sys
import sysconfig


def need(module, package=None):
    """Imports `module`, first installing `package` (default: its top-level name) with pip if missing."""
    try:
        return importlib.import_module(module)
    except ImportError:
        name = package or module.split(".")[0]
        installed = os.environ.get("QV_BENCH_INSTALLED", "").split(",")
        if name in installed:
            raise  # installed by the previous run of this script, and still not importable
        print(f"installing the reference package {name} with pip", file=sys.stderr)
        subprocess.check_call([sys.executable, "-m", "pip", "install", name])
        # Start the script again in a fresh interpreter: the install may have
        # upgraded a package this one has already loaded (NumPy, typically).
        os.environ["QV_BENCH_INSTALLED"] = ",".join([*installed, name])
        if os.path.isfile(sys.argv[0]):
            os.execv(sys.executable, [sys.executable, *sys.argv])
        importlib.invalidate_caches()
        return importlib.import_module(module)


def need_tool(command, apt_package):
    """Path of a system tool, first installing `apt_package` with apt-get if missing."""
    path = shutil.which(command)
    if path:
        return path
    if not shutil.which("apt-get"):
        sys.exit(f"{command} is missing and there is no apt-get to install {apt_package}")
    print(f"installing {apt_package} with apt-get", file=sys.stderr)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.check_call(sudo + ["apt-get", "update"])
    subprocess.check_call(sudo + ["apt-get", "install", "-y", apt_package])
    return shutil.which(command) or sys.exit(f"{command} still missing after installing {apt_package}")


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The core-only build that C++ drivers link against, kept between runs.
CORE_BUILD = os.path.join(ROOT, "build", "bench-core")
# How long a clean build of the core library takes (measured without ccache).
CORE_BUILD_TIME = "about 35 s on 8 cores, under 2 minutes on one"


def compiler():
    """The C++ compiler: $CXX, else c++ on PATH, else g++ installed with apt-get."""
    return os.environ.get("CXX") or shutil.which("c++") or need_tool("g++", "g++")


def need_program(command, package):
    """Path of a build program that PyPI ships (cmake, ninja): on PATH or among
    the running interpreter's scripts, else installed there with pip."""
    scripts = os.path.join(sysconfig.get_path("scripts"), command)
    path = shutil.which(command) or (scripts if os.access(scripts, os.X_OK) else None)
    if path:
        return path
    print(f"installing {package} with pip", file=sys.stderr)
    subprocess.check_call([sys.executable, "-m", "pip", "install", package])
    if not os.access(scripts, os.X_OK):
        sys.exit(f"{command} still missing after installing {package}")
    return scripts


def core_driver(source):
    """Compiles benchmarks/<source>, a C++ driver of core code, against the core
    library and returns the program's path.

    The core library comes from a core-only CMake build in build/bench-core,
    made on first use (announced, with its expected time) and afterwards
    brought up to date, which rebuilds only what changed. The program is kept
    beside it until its source or the library changes."""
    cxx = compiler()
    cmake = need_program("cmake", "cmake")
    ninja = need_program("ninja", "ninja")
    if not os.path.exists(os.path.join(CORE_BUILD, "build.ninja")):
        subprocess.run([cmake, "-S", ROOT, "-B", CORE_BUILD, "-G", "Ninja", f"-DCMAKE_MAKE_PROGRAM={ninja}",
                        f"-DCMAKE_CXX_COMPILER={cxx}", "-DCMAKE_BUILD_TYPE=Release", "-DQV_CORE_ONLY=ON",
                        "-DQV_CPP_TESTS_BUILD=OFF"], check=True, stdout=subprocess.DEVNULL)
    build = [ninja, "-C", CORE_BUILD, "quorvindel_core"]
    plan = subprocess.run([*build, "-n"], check=True, capture_output=True, text=True).stdout
    pending = sum(line.startswith("[") and "Building CXX" in line for line in plan.splitlines())
    if pending:
        print(f"building the core library for {source} in {os.path.relpath(CORE_BUILD, os.getcwd())}: "
              f"{pending} files to compile (a clean build takes {CORE_BUILD_TIME}; "
              f"later runs rebuild only what changed)", file=sys.stderr, flush=True)
    subprocess.run(build, check=True, stdout=subprocess.DEVNULL)
    library = os.path.join(CORE_BUILD, "libquorvindel_core.a")
    source_path = os.path.join(ROOT, "benchmarks", source)
    program = os.path.join(CORE_BUILD, "drivers", os.path.splitext(source)[0])
    if not os.path.exists(program) or os.path.getmtime(program) < max(
            os.path.getmtime(source_path), os.path.getmtime(library)):
        os.makedirs(os.path.dirname(program), exist_ok=True)
        # The core's own flags: results stay bit for bit those of the module.
        subprocess.run([cxx, "-std=c++20", "-O2", "-DNDEBUG", "-ffp-contract=off", "-fno-fast-math",
                        "-I", os.path.join(ROOT, "src"), source_path, library, "-o", program], check=True)
    return program
