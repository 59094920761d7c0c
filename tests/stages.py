#!/usr/bin/env python3
"""The stages of ./test and the scheduler that runs them side by side.

A stage starts as soon as the stages it needs have passed, when the cores it needs are free.
The builds need only the source; the web and Windows tests need the native build's tools.
Each stage's output goes to build/logs/STAGE.log; a line is printed as each stage starts and
ends, a summary at the end, and then the whole log of every stage that failed.

    tests/stages.py [--list | --check] [NAME...]

NAME is a group (native, sanitize, fuzz, package, web, windows: its build and its tests) or one
stage (native.build, web.test, ...); the stages it needs run first. No NAME runs them all.
--list lists the stages; --check only checks the names.
"""

import os
import signal
import sys
import time
from dataclasses import dataclass, field

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOGS = os.path.join(REPO, "build", "logs")

SANITIZER_ENV = (
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 "
    'LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0'
)


# The cores of a stage that needs the test stages' cores to itself.
MACHINE = 1 << 16


@dataclass
class Stage:
    name: str
    # bash, run from the clone's top folder; $ZV_JOBS is the number of cores (how many jobs a
    # stage may run at once: compilers, tests)
    command: str
    needs: list = field(default_factory=list)
    # Work that measures no time (the builds, the fuzzing, the package's check): at most two at
    # a time, each with every core, niced while test stages run.
    background: bool = False
    cores: int = 1  # for a test stage, the cores its tests keep busy at once
    # Filled in by the run.
    log: str = ""
    state: str = "waiting"  # then running, and passed, failed or skipped
    reason: str = ""  # why it failed or was skipped
    pid: int = 0
    niced: bool = False
    started: float = 0.0
    wall: float = 0.0
    cpu: float = 0.0  # of the processes it waited for (daemons it started are not counted)

    @property
    def group(self):
        return self.name.split(".")[0]


def stages():
    """Every stage, the most urgent first: the native build's tools, which the longest tests wait
    for, then those tests, then the rest."""
    return [
        # The programs of the native build that the web and Windows tests use, built first.
        Stage("native.tools", background=True, command="""
            cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WARNINGS_AS_ERRORS=ON
            cmake --build build/test --parallel "$ZV_JOBS" --target zv_web_windows_test_tools
            """),
        Stage("web.build", background=True, command="scripts/build-web --test-hooks"),
        Stage("windows.build", background=True, command="""
            scripts/build-windows | tee build/logs/windows.build.out
            """),
        Stage("web.test", needs=["native.tools", "web.build"], cores=3,
              command="ZV_WEB_WITHOUT_ORCA=1 tests/web/run build/test"),
        Stage("windows.test", needs=["native.tools", "windows.build"], cores=2,
              command='tests/windows/run "$(tail -n 1 build/logs/windows.build.out)" build/test'),
        Stage("native.build", needs=["native.tools"], background=True, command="""
            cmake --build build/test --parallel "$ZV_JOBS"
            """),
        Stage("native.ctest", needs=["native.build"], cores=1, command="""
            ctest --test-dir build/test --output-on-failure --parallel "$ZV_JOBS"
            """),
        Stage("sanitize.build", background=True, command="""
            cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZV_WARNINGS_AS_ERRORS=ON \\
                -DZV_SANITIZE=ON
            cmake --build build/sanitize --parallel "$ZV_JOBS"
            """),
        # The tests that only repeat real-time sleeps (label realtime) run in the native build.
        Stage("sanitize.ctest", needs=["sanitize.build"], cores=2, command=f"""
            {SANITIZER_ENV} \\
            ctest --test-dir build/sanitize --output-on-failure --parallel "$ZV_JOBS" -LE realtime
            """),
        Stage("fuzz.build", background=True, command="""
            cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ \\
                -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WARNINGS_AS_ERRORS=ON -DZV_FUZZ=ON
            cmake --build build/fuzz --target zv_fuzzers --parallel "$ZV_JOBS"
            """),
        # A short fixed number of runs of each fuzz target on its seeds.
        Stage("fuzz.run", needs=["fuzz.build"], background=True, command="""
            ctest --test-dir build/fuzz --output-on-failure --parallel "$ZV_JOBS" -L fuzz
            """),
        # Builds the Debian package, checks it with lintian, installs it system-wide with apt-get
        # (two clones take turns) and checks the installed files.
        Stage("package", background=True, command="scripts/check-package build/package"),
        # Orca's games in Chromium and Firefox ESR, with no other test stage running: beside them
        # on 2 or 4 cores Orca went deaf to Chromium's live region after the focus came back.
        Stage("web.orca", needs=["native.tools", "web.build"], cores=MACHINE,
              command="tests/web/run build/test orca_test.sh"),
    ]


def shown(path):
    """A path as the clone's top folder sees it, when it is inside the clone."""
    inside = os.path.relpath(path, REPO)
    return path if inside.startswith("..") else inside


def wanted(all_stages, names):
    """The stages named (groups or single stages) and every stage they need."""
    by_name = {stage.name: stage for stage in all_stages}
    groups = {stage.group for stage in all_stages}
    chosen = set()

    def add(name):
        if name not in chosen:
            chosen.add(name)
            for need in by_name[name].needs:
                add(need)

    for name in names:
        if name in by_name:
            add(name)
        elif name in groups:
            for stage in all_stages:
                if stage.group == name:
                    add(stage.name)
        else:
            sys.exit(f"./test: no stage or group named {name!r} (./test --list shows them)")
    return [stage for stage in all_stages if stage.name in chosen or not names]


class Run:
    """Starts each stage when what it needs has passed and there is room for it: the test
    stages side by side up to every core, the background ones at most two at a time."""

    MAX_BACKGROUND = 2

    def __init__(self, chosen, cores, logs=LOGS):
        self.stages = chosen
        self.cores = cores
        self.logs = logs
        for stage in chosen:
            stage.log = os.path.join(logs, stage.name + ".log")
        self.begin = time.monotonic()
        self.running = {}
        self.stopping = False
        self.nice_level = min(19, os.getpriority(os.PRIO_PROCESS, 0) + 10)

    def clock(self):
        seconds = int(time.monotonic() - self.begin)
        return f"{seconds // 60:2d}:{seconds % 60:02d}"

    def say(self, text):
        print(f"[{self.clock()}] {text}", flush=True)

    def ready(self, stage):
        states = {s.name: s.state for s in self.stages}
        for need in stage.needs:
            if states[need] in ("failed", "skipped"):
                stage.state = "skipped"
                stage.reason = f"{need} did not pass"
                self.say(f"skip    {stage.name} ({stage.reason})")
                return False
        return all(states[need] == "passed" for need in stage.needs)

    def fits(self, stage):
        """A background stage fits beside at most one other. A test stage fits when its cores,
        those of the tests running and those of every test stage before it still waiting fit
        in the machine: a stage started early never holds back a longer one listed before it."""
        if stage.background:
            return sum(1 for s in self.running.values() if s.background) < self.MAX_BACKGROUND
        if not self.running:
            return True  # never left waiting with nothing running
        running = [s for s in self.running.values() if not s.background]
        before = self.stages[: self.stages.index(stage)]
        waiting = [s for s in before if s.state == "waiting" and not s.background]
        cores = sum(min(s.cores, self.cores) for s in running + waiting + [stage])
        return cores <= self.cores

    def start(self, stage):
        env = dict(os.environ, ZV_JOBS=str(self.cores))
        argv = ["bash", "-c", "set -euo pipefail\n" + stage.command]
        # A stop that comes now waits until the stage is known, so that it ends it too.
        stops = {signal.SIGINT, signal.SIGTERM}
        signal.pthread_sigmask(signal.SIG_BLOCK, stops)
        with open(stage.log, "wb") as log:
            log.write(f"$ {stage.command.strip()}\n".encode())
            log.flush()
            stage.pid = os.posix_spawnp(
                argv[0], argv, env,
                file_actions=[
                    (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                    (os.POSIX_SPAWN_DUP2, log.fileno(), 1),
                    (os.POSIX_SPAWN_DUP2, log.fileno(), 2),
                ],
                setsid=True, setsigmask=())
        stage.state = "running"
        stage.started = time.monotonic()
        self.running[stage.pid] = stage
        signal.pthread_sigmask(signal.SIG_UNBLOCK, stops)
        self.say(f"start   {stage.name}")
        self.nice_background()

    def nice_background(self):
        """Once a test stage runs, the background stages run niced, so that the tests' timing
        does not suffer from them; before, they run at full priority (on a machine shared with
        other work, niced builds would wait for it)."""
        if all(s.background for s in self.running.values()):
            return
        for stage in self.running.values():
            if stage.background and not stage.niced:
                try:
                    os.setpriority(os.PRIO_PGRP, stage.pid, self.nice_level)
                except (ProcessLookupError, PermissionError):
                    pass
                stage.niced = True

    def schedule(self):
        for stage in self.stages:
            if stage.state == "waiting" and self.ready(stage) and self.fits(stage):
                self.start(stage)

    def reap(self):
        pid, status, usage = os.wait4(-1, 0)
        stage = self.running.pop(pid, None)
        if stage is None:
            return
        stage.wall = time.monotonic() - stage.started
        stage.cpu = usage.ru_utime + usage.ru_stime
        code = os.waitstatus_to_exitcode(status)
        stage.state = "passed" if code == 0 else "failed"
        if code != 0:
            stage.reason = f"exit status {code}" if code > 0 else f"signal {-code}"
        self.say(f"{'pass' if code == 0 else 'FAIL':7s} {stage.name}  {stage.wall:.0f} s"
                 f"{'' if code == 0 else '  (' + stage.reason + ')'}")

    def stop(self, signum, _frame):
        """Ends every stage's processes: SIGTERM, and SIGKILL at a second stop."""
        kill = signal.SIGKILL if self.stopping else signal.SIGTERM
        self.say(f"stopping every stage ({signal.Signals(signum).name}: {kill.name} to each)")
        for stage in self.running.values():
            try:
                os.killpg(stage.pid, kill)
            except ProcessLookupError:
                pass
        for stage in self.stages:
            if stage.state == "waiting":
                stage.state = "skipped"
                stage.reason = "stopped"
        self.stopping = True

    def run(self):
        signal.signal(signal.SIGINT, self.stop)
        signal.signal(signal.SIGTERM, self.stop)
        os.makedirs(self.logs, exist_ok=True)
        os.chdir(REPO)
        self.say(f"{len(self.stages)} stages on {self.cores} cores; logs in {shown(self.logs)}/")
        while True:
            if not self.stopping:
                self.schedule()
            if not self.running:
                break
            self.reap()
        return self.summary()

    def summary(self):
        failed = [s.name for s in self.stages if s.state == "failed"]
        skipped = [s.name for s in self.stages if s.state == "skipped"]
        print(f"\n== {len(self.stages)} stages in {self.clock().strip()} on {self.cores} cores")
        for stage in self.stages:
            times = f"{stage.wall:5.0f} s  cpu {stage.cpu:5.0f} s" if stage.pid else " " * 20
            detail = f"  ({stage.reason})" if stage.reason else ""
            print(f"  {stage.state:8s} {stage.name:15s} {times}{detail}")
        for stage in self.stages:
            if stage.state == "failed":
                print(f"\n== {shown(stage.log)} ({stage.name} failed: {stage.reason})")
                with open(stage.log, errors="replace") as log:
                    sys.stdout.write(log.read())
        if failed or skipped:
            print(f"\n./test: FAILED: {', '.join(failed) or 'none'}; "
                  f"not run: {', '.join(skipped) or 'none'}")
            return 1
        print("\n./test: every stage passed")
        return 0


def main(args):
    cores = len(os.sched_getaffinity(0))
    all_stages = stages()
    if args[:1] == ["--check"]:  # only whether the names are known
        wanted(all_stages, args[1:])
        return 0
    if "--list" in args:
        for stage in all_stages:
            needs = f"  (after {', '.join(stage.needs)})" if stage.needs else ""
            print(f"{stage.name}{needs}")
        return 0
    return Run(wanted(all_stages, args), cores).run()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
