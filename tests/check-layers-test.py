#!/usr/bin/env python3
"""Shows that check-layers.py fails on each include the README's table of system headers forbids,
and on each preprocessor test of a platform macro outside the places its table allows.

For every row of the system headers' table one case puts a header of the row into a source where
the row does not allow it, and one into a place where it does: in a scratch copy of the project
that holds the README and that one source. A row without a case fails the test, so that a new row
brings its own. Every macro of the platform macros' table fails in a shared folder.
Usage: check-layers-test.py PROJECT_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROJECT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py")

# The row (its name, before the colon), the header, where it is forbidden and where allowed.
CASES = [
    ("SDL", "SDL.h", "game/game.cpp", "host/sdl/sdl_window.cpp"),
    ("SDL", "SDL2/SDL_video.h", "host/linux/linux_desktop_host.cpp", "host/windows/windows_host.cpp"),
    ("X11", "X11/Xlib.h", "host/sdl/sdl_window.cpp", "tests/desktop/close_window.cpp"),
    ("the browser's", "emscripten.h", "host/sdl/sdl_host.cpp", "host/web/web_host.cpp"),
    ("Win32", "windows.h", "host/linux/config_folder.cpp", "host/windows/error_box.cpp"),
    ("POSIX", "unistd.h", "game/game.cpp", "host/posix/posix_records_file.cpp"),
    ("POSIX", "sys/stat.h", "console/console.cpp", "host/linux/config_folder.cpp"),
    ("POSIX", "pwd.h", "host/windows/desktop_folder.cpp", "host/linux/config_folder.cpp"),
    ("POSIX", "dlfcn.h", "host/web/web_host.cpp", "host/linux/shared_library.cpp"),
    ("the speech library", "libspeechd.h", "game/game.cpp", "host/linux/speech_dispatcher_engine.cpp"),
    ("the speech library", "speech-dispatcher/libspeechd.h", "host/speech/speech_channel.cpp",
     "host/linux/linux_desktop_host.cpp"),
    ("pictures written and read", "png.h", "host/scripted/scripted_host.cpp", "host/scripted/png_shot.cpp"),
    ("pictures written and read", "png.h", "tests/support/test_files.cpp", "tests/support/sharp_picture.cpp"),
    ("files", "fstream", "game/game.cpp", "host/linux/records_folder.cpp"),
    ("files", "filesystem", "console/console.cpp", "app/replay_main.cpp"),
    ("files", "fstream", "questions/question_bank.cpp", "tests/hosts/posix_records_file_test.cpp"),
    ("the clocks", "ctime", "game/game.cpp", "host/host_clock.cpp"),
    ("the clocks", "chrono", "console/console.cpp", "host/sdl/sdl_audio_output.cpp"),
    ("the clocks", "sys/time.h", "game/records_line.cpp", "host/posix/posix_records_file.cpp"),
]


# A preprocessor line, where it fails and where it passes; the macro is the one reported.
PLATFORM_CASES = [
    ("#ifdef _WIN32", "_WIN32", "host/host_clock.cpp", "host/windows/local_time.cpp"),
    ("#ifndef _WIN32", "_WIN32", "host/speech/speech_channel.cpp", "host/posix/local_time.cpp"),
    ("#if defined(__linux__) && !defined(X)", "__linux__", "host/sdl/sdl_host.cpp",
     "host/linux/config_folder.cpp"),
    ("#elif __EMSCRIPTEN__", "__EMSCRIPTEN__", "console/console.cpp", "host/web/web_host.cpp"),
    ("  #  if _MSC_VER >= 1900", "_MSC_VER", "game/game.cpp", "tests/windows/read_message_box.cpp"),
]
# Preprocessor lines that test no platform, in a shared folder.
NO_PLATFORM_TESTS = [
    "#ifdef ZV_WIN32_STYLE",
    "#if ZV_FUZZ // not for _WIN32",
    "#if ZV_FUZZ /* _WIN32 */",
    "#define _WIN32_WINNT 0x0601",
    "// #ifdef _WIN32",
]


def table(first, second):
    """The first cells of the rows of the README's table headed | first | second |."""
    with open(os.path.join(PROJECT, "README.md"), encoding="utf-8") as readme:
        lines = readme.read().splitlines()
    rows, inside = [], False
    for line in lines:
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.lstrip().startswith("|"):
            if inside:
                break
            continue
        if not inside:
            inside = cells[:2] == [first, second]
        elif not set(cells[0]) <= set("-: "):
            rows.append(cells[0])
    return rows


def row_names():
    """The names of the rows of the README's table of system headers."""
    return [cell.split(":")[0] for cell in table("system headers", "only in")]


def platform_macros():
    """Every macro the README's table of platform macros names."""
    return [macro for cell in table("platform macros", "only in")
            for macro in re.findall(r"`([^`]+)`", cell)]


def check_text(source, line):
    """check-layers.py's exit status and output on a project of the README and `source`, which
    holds the one line."""
    scratch = tempfile.mkdtemp(prefix="zv-layers-")
    try:
        shutil.copy(os.path.join(PROJECT, "README.md"), scratch)
        os.makedirs(os.path.join(scratch, os.path.dirname(source)), exist_ok=True)
        with open(os.path.join(scratch, source), "w", encoding="utf-8") as text:
            text.write(line + "\n")
        result = subprocess.run([sys.executable, CHECK, scratch], capture_output=True, text=True)
        return result.returncode, result.stdout
    finally:
        shutil.rmtree(scratch)


def check(source, header):
    return check_text(source, f"#include <{header}>")


class SystemHeaderRows(unittest.TestCase):
    def test_every_row_has_a_case(self):
        covered = {row for row, *_ in CASES}
        for name in row_names():
            self.assertIn(name, covered, f"the row '{name}' has no case here")

    def test_each_forbidden_include_fails_and_each_allowed_one_passes(self):
        for row, header, forbidden, allowed in CASES:
            with self.subTest(row=row, header=header, source=forbidden):
                status, output = check(forbidden, header)
                self.assertEqual(status, 1, output)
                self.assertRegex(output, re.escape(f"{forbidden}:1: #include <{header}>") + ".* only in ")
            with self.subTest(row=row, header=header, source=allowed):
                status, output = check(allowed, header)
                self.assertEqual(status, 0, output)


class PlatformMacros(unittest.TestCase):
    def test_a_platform_test_fails_outside_the_platform_folders(self):
        for line, macro, forbidden, allowed in PLATFORM_CASES:
            with self.subTest(line=line, source=forbidden):
                status, output = check_text(forbidden, line)
                self.assertEqual(status, 1, output)
                self.assertIn(f"{forbidden}:1: #", output)
                self.assertIn(f" {macro}: platform macros only in ", output)
            with self.subTest(line=line, source=allowed):
                status, output = check_text(allowed, line)
                self.assertEqual(status, 0, output)

    def test_every_macro_of_the_table_fails_in_a_shared_folder(self):
        macros = platform_macros()
        self.assertIn("_WIN32", macros)
        for macro in macros:
            with self.subTest(macro=macro):
                status, output = check_text("host/sdl/sdl_host.cpp", f"#ifdef {macro}")
                self.assertEqual(status, 1, output)

    def test_lines_that_test_no_platform_pass(self):
        for line in NO_PLATFORM_TESTS:
            with self.subTest(line=line):
                status, output = check_text("host/sdl/sdl_host.cpp", line)
                self.assertEqual(status, 0, output)


if __name__ == "__main__":
    unittest.main()
