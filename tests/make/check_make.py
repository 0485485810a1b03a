"""The Makefile as a newcomer meets it, checked without installing or
building anything:

    check_make.py --source DIR --build DIR NAME

run_builds_the_program_alone: `make run` builds the distribution folder's
target, and that target's build steps are the program and what it runs
with, none of the test suite, the benchmarks or the icons.

werror_always_holds: WERROR reaches a build folder that exists already.

presets: the CMake presets of the usual builds.

package_states: the check of installed packages, against a stand-in
dpkg-query, id and apt-get: a package whose triggers are pending or awaited
is installed; a missing one is installed by apt-get as root, otherwise the
line to run is printed for root, and with sudo only where sudo is."""

import argparse
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

PACKAGES = ("cmake", "g++", "qt6-base-dev")


def fail(message):
    print(f"FAILED: {message}", flush=True)
    sys.exit(1)


def run_builds_the_program_alone(source, build):
    dry = subprocess.run(["make", "-n", "-C", source, "run", f"BUILD={build}", "SUDO="],
                         capture_output=True, text=True)
    if dry.returncode != 0:
        fail(f"make -n run: {dry.stderr}")
    builds = [line for line in dry.stdout.splitlines() if line.startswith("cmake --build")]
    pattern = re.compile(r"cmake --build " + re.escape(build) + r" -j \S+ --target dist")
    if len(builds) != 1 or not pattern.fullmatch(builds[0]):
        fail(f"make run builds with {builds}, expected one build of the target dist")
    if not os.path.exists(os.path.join(build, "build.ninja")):
        print("SKIPPED: the build folder is not a Ninja build", flush=True)
        sys.exit(0)
    steps = subprocess.run(["ninja", "-C", build, "-t", "commands", "dist"], capture_output=True, text=True)
    if steps.returncode != 0:
        fail(f"ninja -t commands dist: {steps.stderr}")
    everything = subprocess.run(["ninja", "-C", build, "-t", "commands", "all"], capture_output=True, text=True)
    commands = steps.stdout.splitlines()
    for wanted in ("dist/cookorum ", "dist/cookorum-convert ", "dist/setup ", "dist/sample.ckz"):
        if not any(wanted in c + " " for c in commands):
            fail(f"the target dist does not make {wanted.strip()}")
    for c in commands:
        for unwanted in ("/tests/", "/bench/", "/fuzz/", "cookorum_icon_render", "gzip"):
            if unwanted in c:
                fail(f"the target dist runs a step of {unwanted}: {c[:200]}")
    print(f"make run: {len(commands)} build steps of {len(everything.stdout.splitlines())} in all", flush=True)


def fake_tools(folder, states, root, log):
    """Stand-ins for dpkg-query (a package's status from states, or not
    known), id (root or not) and apt-get (records its arguments)."""
    table = os.path.join(folder, "states")
    with open(table, "w") as f:
        for name, status in states.items():
            f.write(f"{name}\t{status}\n")
    scripts = {
        "dpkg-query": f"""#!/bin/sh
for last; do :; done
status=$(awk -F '\\t' -v p="$last" '$1 == p {{ print $2 }}' {table})
[ -n "$status" ] || {{ echo "dpkg-query: no packages found matching $last" >&2; exit 1; }}
printf '%s\\n' "$status"
""",
        "id": f"#!/bin/sh\necho {0 if root else 1000}\n",
        "apt-get": f"#!/bin/sh\necho \"apt-get $*\" >> {log}\n",
    }
    for name, text in scripts.items():
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, stat.S_IRWXU)


CASES = [
    # (what, the packages' states, as root, sudo installed,
    #  ends well, lines printed, apt-get's calls)
    ("all installed", {}, False, True, True, [], []),
    ("triggers pending", {"g++": "install ok triggers-pending"}, False, True, True, [], []),
    ("triggers awaited", {"cmake": "install ok triggers-awaited"}, False, False, True, [], []),
    ("one missing, no sudo", {"g++": None}, False, False, False,
     ["Cookorum needs these packages. Please run, as root:",
      "  apt-get install -y --no-install-recommends g++"], []),
    ("one removed, sudo installed", {"qt6-base-dev": "deinstall ok config-files"}, False, True, False,
     ["Cookorum needs these packages. Please run, as root:",
      "  apt-get install -y --no-install-recommends qt6-base-dev",
      "or, with sudo:",
      "  sudo apt-get install -y --no-install-recommends qt6-base-dev"], []),
    ("half installed, as root", {"cmake": "install ok half-installed", "g++": "install ok triggers-pending"},
     True, True, True, ["Installing: cmake"],
     ["apt-get update", "apt-get install -y --no-install-recommends cmake"]),
]


def package_states(source, build):
    del build
    for what, changed, root, sudo, ends_well, lines, calls in CASES:
        with tempfile.TemporaryDirectory(prefix="cookorum-make-") as folder:
            states = {p: "install ok installed" for p in PACKAGES}
            for name, status in changed.items():
                if status is None:
                    del states[name]
                else:
                    states[name] = status
            log = os.path.join(folder, "apt-get.log")
            fake_tools(folder, states, root, log)
            # A one-line makefile of its own calls the check with these
            # packages, as the real targets do.
            with open(os.path.join(folder, "Makefile"), "w") as f:
                f.write(f"include {os.path.join(source, 'Makefile')}\n"
                        f"check-packages:\n\t$(call need_packages,{' '.join(PACKAGES)})\n")
            env = dict(os.environ, PATH=folder + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"))
            result = subprocess.run(["make", "-s", "-C", folder, "-f", "Makefile", "check-packages",
                                     "SUDO=" + ("/usr/bin/sudo" if sudo else "")],
                                    env=env, capture_output=True, text=True)
            if (result.returncode == 0) != ends_well:
                fail(f"{what}: make ended with status {result.returncode}: {result.stdout}{result.stderr}")
            printed = [line for line in result.stdout.splitlines() if line]
            if printed != lines:
                fail(f"{what}: printed {printed}, expected {lines}")
            got = open(log).read().splitlines() if os.path.exists(log) else []
            got = [" ".join(c.split()) for c in got]
            if got != calls:
                fail(f"{what}: apt-get was called {got}, expected {calls}")
        print(f"{what}: as expected", flush=True)


def werror_always_holds(source, build):
    """The build folder is configured again when WERROR differs from the
    setting it holds, and not when it is the same (a stand-in cmake
    records the calls)."""
    del build
    for held, asked, configures in (("OFF", "ON", True), ("ON", "ON", False), ("ON", "OFF", True),
                                    (None, "OFF", True)):
        with tempfile.TemporaryDirectory(prefix="cookorum-make-") as folder:
            tools = os.path.join(folder, "bin")
            folder_build = os.path.join(folder, "build")
            os.makedirs(tools)
            os.makedirs(folder_build)
            log = os.path.join(folder, "cmake.log")
            with open(os.path.join(tools, "cmake"), "w") as f:
                f.write(f"#!/bin/sh\necho \"$*\" >> {log}\n")
            os.chmod(os.path.join(tools, "cmake"), stat.S_IRWXU)
            with open(os.path.join(folder_build, "build.ninja"), "w"):
                pass
            with open(os.path.join(folder_build, "CMakeCache.txt"), "w") as f:
                f.write("CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n")
                if held is not None:
                    f.write(f"CMAKE_COMPILE_WARNING_AS_ERROR:BOOL={held}\n")
            env = dict(os.environ, PATH=tools + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"))
            result = subprocess.run(["make", "-s", "-C", source, f"BUILD={folder_build}", f"WERROR={asked}",
                                     os.path.join(folder_build, "build.ninja")],
                                    env=env, capture_output=True, text=True)
            if result.returncode != 0:
                fail(f"held {held}, asked {asked}: {result.stdout}{result.stderr}")
            calls = open(log).read().splitlines() if os.path.exists(log) else []
            expected = [f"-DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL={asked}"] if configures else []
            got = [c.split()[-1] for c in calls]
            if got != expected:
                fail(f"held {held}, asked {asked}: cmake was called {calls}")
        print(f"held {held}, asked {asked}: {'configured' if configures else 'left as it was'}", flush=True)


def presets(source, build):
    """The CMake presets of the usual builds are there and valid."""
    del build
    listed = subprocess.run(["cmake", "--list-presets=all"], cwd=source, capture_output=True, text=True)
    if listed.returncode != 0:
        fail(f"cmake --list-presets: {listed.stderr}")
    names = set(re.findall(r'^\s+"([^"]+)"', listed.stdout, re.M))
    for wanted in ("release", "tests", "asan", "valgrind", "coverage", "fuzz"):
        if wanted not in names:
            fail(f"no preset {wanted} in {sorted(names)}")
    print(f"presets: {', '.join(sorted(names))}", flush=True)


CHECKS = {f.__name__: f for f in (run_builds_the_program_alone, package_states, werror_always_holds, presets)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("check", choices=sorted(CHECKS))
    args = parser.parse_args()
    if not shutil.which("make"):
        print("SKIPPED: make is not installed", flush=True)
        return 0
    CHECKS[args.check](args.source, args.build)
    print("passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
