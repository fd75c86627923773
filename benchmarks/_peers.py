"""Reference packages and tools of the benchmarks, installed on first use.

The benchmarks compare this package with peers on the same machine in the
same run; a peer that is missing is installed with pip into the running
interpreter (or, for a system tool, with apt-get) before the benchmark starts.
"""
import importlib
import os
import shutil
import subprocess
import sys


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
