#!/usr/bin/env python3
"""The scheduler of ./test on stages that sleep, pass or fail: what runs when, what a failure
prints, skips and returns, and that a stop ends every stage's processes."""

import contextlib
import io
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stages  # noqa: E402


def stamp(name, seconds, status=0):
    """A stage that writes when it starts and ends, in the shared folder $MARKS."""
    return (f'date +%s.%N >"$MARKS/{name}.start"; echo "{name} says hello"; sleep {seconds}; '
            f'date +%s.%N >"$MARKS/{name}.end"; exit {status}')


class Scheduler(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        os.environ["MARKS"] = self.work.name

    def tearDown(self):
        self.work.cleanup()

    def run_stages(self, table, cores):
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = stages.Run(table, cores, logs=os.path.join(self.work.name, "logs")).run()
        return status, output.getvalue()

    def mark(self, name, which):
        with open(os.path.join(self.work.name, f"{name}.{which}")) as f:
            return float(f.read())

    def test_every_stage_passing(self):
        table = [
            stages.Stage("a.build", stamp("a.build", 0.3), background=True),
            stages.Stage("a.test", stamp("a.test", 0.1), needs=["a.build"]),
            stages.Stage("b.build", stamp("b.build", 0.1), background=True),
        ]
        status, output = self.run_stages(table, 2)
        self.assertEqual(status, 0, output)
        self.assertIn("every stage passed", output)
        self.assertNotIn("says hello", output)  # only a failed stage's log is printed
        # The test waits for its build; the other build runs beside it.
        self.assertGreaterEqual(self.mark("a.test", "start"), self.mark("a.build", "end"))
        self.assertLess(self.mark("b.build", "start"), self.mark("a.build", "end"))
        for stage in table:
            with open(stage.log) as log:
                self.assertIn(f"{stage.name} says hello", log.read())

    def test_a_failing_stage_fails_the_run(self):
        table = [
            stages.Stage("a.build", stamp("a.build", 0.1), background=True),
            stages.Stage("a.test", stamp("a.test", 0.1, status=3), needs=["a.build"]),
            stages.Stage("b.build", stamp("b.build", 0.1, status=1), background=True),
            stages.Stage("b.test", stamp("b.test", 0.1), needs=["b.build"]),
            stages.Stage("c.test", stamp("c.test", 0.2)),
        ]
        status, output = self.run_stages(table, 4)
        self.assertEqual(status, 1)
        summary = output[output.index("== 5 stages"):]
        for line in ("passed   a.build", "failed   a.test", "exit status 3", "failed   b.build",
                     "skipped  b.test", "b.build did not pass", "passed   c.test"):
            self.assertIn(line, summary)
        # The failed stages' whole logs, after the summary; the others' are not printed.
        self.assertIn("a.test says hello", summary)
        self.assertIn("b.build says hello", summary)
        self.assertNotIn("c.test says hello", output)
        self.assertFalse(os.path.exists(os.path.join(self.work.name, "b.test.start")))
        self.assertIn("./test: FAILED: a.test, b.build; not run: b.test", output)

    def test_test_stages_share_the_cores(self):
        # On 2 cores a 2-core test stage runs alone; the 1-core ones run side by side.
        table = [
            stages.Stage("wide.test", stamp("wide.test", 0.3), cores=2),
            stages.Stage("one.test", stamp("one.test", 0.3)),
            stages.Stage("two.test", stamp("two.test", 0.3)),
        ]
        status, output = self.run_stages(table, 2)
        self.assertEqual(status, 0, output)
        self.assertGreaterEqual(self.mark("one.test", "start"), self.mark("wide.test", "end"))
        self.assertGreaterEqual(self.mark("two.test", "start"), self.mark("wide.test", "end"))
        self.assertLess(self.mark("two.test", "start"), self.mark("one.test", "end"))

    def test_a_later_stage_does_not_hold_back_an_earlier_one(self):
        # The long test waits for its build; the short one ready at once must leave it room.
        table = [
            stages.Stage("long.build", stamp("long.build", 0.3), background=True),
            stages.Stage("long.test", stamp("long.test", 0.3), needs=["long.build"], cores=2),
            stages.Stage("short.test", stamp("short.test", 0.1)),
            stages.Stage("late.test", stamp("late.test", 1.0), cores=2),
        ]
        status, output = self.run_stages(table, 3)
        self.assertEqual(status, 0, output)
        self.assertLess(self.mark("short.test", "start"), self.mark("long.build", "end"))
        self.assertLess(self.mark("long.test", "start"), self.mark("long.build", "end") + 0.2)
        self.assertGreaterEqual(self.mark("late.test", "start"), self.mark("long.test", "end"))

    def test_background_stages_at_most_two_at_once(self):
        table = [stages.Stage(f"b{n}.build", stamp(f"b{n}.build", 0.3), background=True)
                 for n in range(3)]
        status, output = self.run_stages(table, 8)
        self.assertEqual(status, 0, output)
        self.assertGreaterEqual(self.mark("b2.build", "start"),
                                min(self.mark("b0.build", "end"), self.mark("b1.build", "end")))

    def test_background_stages_niced_while_tests_run(self):
        table = [
            stages.Stage("x.build", "sleep 0.2", background=True),
            stages.Stage("y.build", 'nice >"$MARKS/before"; sleep 0.6; nice >"$MARKS/after"',
                         background=True),
            stages.Stage("x.test", "sleep 0.6", needs=["x.build"]),
        ]
        status, output = self.run_stages(table, 2)
        self.assertEqual(status, 0, output)
        base = os.getpriority(os.PRIO_PROCESS, 0)
        with open(os.path.join(self.work.name, "before")) as before:
            self.assertEqual(int(before.read()), base)
        with open(os.path.join(self.work.name, "after")) as after:
            self.assertEqual(int(after.read()), min(19, base + 10))

    def test_a_stop_ends_every_stage(self):
        # The scheduler in a process of its own, stopped while a stage and its child run.
        script = (f"import sys; sys.path.insert(0, {os.path.dirname(stages.__file__)!r}); "
                  "import stages; sys.exit(stages.Run([stages.Stage('a.test', "
                  "'sleep 60 & echo $! >\"$MARKS/child\"; wait'), stages.Stage('b.test', "
                  "'sleep 0.1', needs=['a.test'])], 2, logs=sys.argv[1]).run())")
        scheduler = subprocess.Popen([sys.executable, "-c", script,
                                      os.path.join(self.work.name, "logs")],
                                     stdout=subprocess.PIPE, text=True)
        child_file = os.path.join(self.work.name, "child")
        for _ in range(100):
            if os.path.exists(child_file) and os.path.getsize(child_file):
                break
            time.sleep(0.05)
        with open(child_file) as f:
            child = int(f.read())
        scheduler.send_signal(signal.SIGTERM)
        output, _ = scheduler.communicate(timeout=20)
        self.assertEqual(scheduler.returncode, 1, output)
        self.assertIn("failed   a.test", output)
        self.assertIn("skipped  b.test", output)
        for _ in range(100):
            if not os.path.exists(f"/proc/{child}"):
                break
            time.sleep(0.05)
        self.assertFalse(os.path.exists(f"/proc/{child}"), "the stage's child still runs")


class Choice(unittest.TestCase):
    def names(self, *args):
        return [stage.name for stage in stages.wanted(stages.stages(), list(args))]

    def test_a_group_brings_what_it_needs(self):
        self.assertEqual(self.names("web"), ["native.tools", "web.build", "web.test", "web.orca"])
        self.assertEqual(self.names("fuzz.run"), ["fuzz.build", "fuzz.run"])
        self.assertEqual(self.names("native", "sanitize"),
                         ["native.tools", "native.build", "native.ctest", "sanitize.build",
                          "sanitize.ctest"])
        self.assertEqual(len(self.names()), len(stages.stages()))

    def test_every_need_is_a_stage_listed_before(self):
        table = stages.stages()
        for index, stage in enumerate(table):
            for need in stage.needs:
                self.assertIn(need, [s.name for s in table[:index]])


class WebAndWindowsTools(unittest.TestCase):
    def test_every_program_the_runners_take_is_built_first(self):
        # native.tools builds the target zv_web_windows_test_tools only: each program that
        # tests/web/run or tests/windows/run takes from the native build must be in it.
        tests = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(tests, "CMakeLists.txt")) as f:
            listed = re.search(r"foreach\(tool ([^)]*)\)", f.read()).group(1).split()
        for runner in ("web/run", "windows/run"):
            with open(os.path.join(tests, runner)) as f:
                taken = {os.path.basename(path)
                         for path in re.findall(r"\$native/([\w./-]+)", f.read())}
            for program in {"zelvorantiquembrasol-replay", "zv_audio_analysis"} | taken:
                self.assertIn(program, listed, f"tests/{runner} takes {program}")


if __name__ == "__main__":
    unittest.main()
