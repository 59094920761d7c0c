#!/usr/bin/env python3
"""Shows that the list of a module's link inputs names the real files, and that the licence check
fails on a list that names no file instead of passing over the line.

host/web/keep_link_inputs.sh runs here around a stand-in linker that prints its trace as wasm-ld
does (one input a line, as it was given: relative to where it runs, an archive's member in
parentheses) and exits with the status it is told. check_notices.py then reads such lists for a
small site whose libraries sit in a folder shaped as Emscripten's sysroot.
Usage: link_inputs_test.py PROJECT_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROJECT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
KEEP = os.path.join(PROJECT, "host", "web", "keep_link_inputs.sh")
CHECK = os.path.join(PROJECT, "tests", "release", "check_notices.py")
LIBRARIES = "sysroot/lib/wasm32-emscripten"

# A stand-in linker: prints its arguments as trace lines, one every PAUSE seconds, then exits
# with STATUS.
LINKER = 'for line in "$@"; do printf "%s\\n" "$line"; sleep "$PAUSE"; done; exit "$STATUS"'


def keep(work, list_path, lines, status=0, pause="0"):
    return subprocess.run(["sh", KEEP, list_path, "sh", "-c", LINKER, "linker", *lines],
                          cwd=work, env=dict(os.environ, STATUS=str(status), PAUSE=pause),
                          capture_output=True, text=True)


class Work(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.work = os.path.realpath(self.scratch.name)
        os.makedirs(os.path.join(self.work, LIBRARIES))
        os.makedirs(os.path.join(self.work, "app"))
        for name in (LIBRARIES + "/libc.a", LIBRARIES + "/libcompiler_rt.a", "app/main.o"):
            open(os.path.join(self.work, name), "wb").close()
        self.list = os.path.join(self.work, "game-module.inputs")

    def tearDown(self):
        self.scratch.cleanup()

    def path(self, name):
        return os.path.join(self.work, name)


class KeepLinkInputs(Work):
    def test_the_list_names_each_input_by_its_absolute_path(self):
        run = keep(os.path.join(self.work, "app"), self.list,
                   ["main.o", f"../{LIBRARIES}/libc.a(strlen.o)", f"{self.work}//{LIBRARIES}/libc.a"])
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(self.list, encoding="utf-8") as text:
            self.assertEqual(text.read().splitlines(), [
                self.path("app/main.o"), self.path(LIBRARIES + "/libc.a") + "(strlen.o)",
                self.path(LIBRARIES + "/libc.a")])

    def test_a_failed_link_or_a_trace_line_that_is_no_file_leaves_no_list(self):
        cases = [  # (trace lines, linker's status, the keeper's status, what it says)
            ([self.path("app/main.o")], 3, 3, ""),
            ([self.path("app/main.o"), "/libcompiler_rt.a(stack_ops.o)"], 0, 1,
             '"/libcompiler_rt.a(stack_ops.o)", which is no file'),
            (["wasm-ld: warning: something"], 0, 1, "which is no file"),
            ([], 0, 1, "printed no input"),
        ]
        for lines, status, expected, message in cases:
            with self.subTest(lines=lines, status=status):
                run = keep(self.work, self.list, lines, status)
                self.assertEqual(run.returncode, expected, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertEqual(sorted(os.listdir(self.work)), ["app", "sysroot"])

    def test_two_links_writing_one_list_at_once_leave_one_whole_list(self):
        # A longer and a shorter trace, printed line by line at the same time: written in place,
        # the file would hold the shorter list and the tail of the longer one.
        longer = [self.path("app/main.o")] + [self.path(LIBRARIES + f"/libc.a(m{i}.o)")
                                              for i in range(8)]
        shorter = [self.path(LIBRARIES + "/libcompiler_rt.a(stack_ops.o)")] * 4
        runs = [subprocess.Popen(["sh", KEEP, self.list, "sh", "-c", LINKER, "linker", *lines],
                                 cwd=self.work, env=dict(os.environ, STATUS="0", PAUSE="0.05"))
                for lines in (longer, shorter)]
        for run in runs:
            self.assertEqual(run.wait(), 0)
        with open(self.list, encoding="utf-8") as text:
            self.assertIn(text.read().splitlines(), [longer, shorter])


class CheckReadsTheList(Work):
    def check(self, lines):
        site = self.path("site")
        os.makedirs(os.path.join(site, "LICENSES"), exist_ok=True)
        with open(os.path.join(site, "LICENSE.txt"), "w", encoding="utf-8") as notice:
            notice.write("Permission is hereby granted, free of charge\n")
        with open(os.path.join(site, "LICENSES", "emscripten.txt"), "w", encoding="utf-8") as notice:
            notice.write("Upstream-Name: emscripten\nsystem/lib/libc/musl/*\n"
                         "system/lib/compiler-rt/*\n")
        with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as page:
            page.write("<!doctype html>\n")
        with open(self.list, "w", encoding="utf-8") as text:
            text.write("".join(line + "\n" for line in lines))
        return subprocess.run([sys.executable, CHECK, "site", site, self.list],
                              capture_output=True, text=True)

    def test_a_list_of_real_files_passes_and_counts_each_library_once(self):
        run = self.check([self.path(LIBRARIES + "/libc.a") + "(strlen.o)",
                          self.path(LIBRARIES + "/libc.a") + "(memchr.o)",
                          self.path(LIBRARIES + "/libcompiler_rt.a") + "(stack_ops.o)"])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("2 linked inputs", run.stdout)

    def test_a_line_that_names_no_file_fails_the_check(self):
        good = self.path(LIBRARIES + "/libc.a") + "(strlen.o)"
        for bad in ["/libcompiler_rt.a(stack_ops.o)", f"../{LIBRARIES}/libc.a(strlen.o)",
                    "libc.a", self.path(LIBRARIES + "/libgone.a") + "(x.o)", ""]:
            with self.subTest(bad=bad):
                run = self.check([good, bad])
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(f':2: "{bad}" names no file', run.stderr)


if __name__ == "__main__":
    unittest.main()
