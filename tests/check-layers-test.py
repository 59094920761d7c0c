#!/usr/bin/env python3
"""Shows that check-layers.py fails on each include the README's table of system headers forbids.

For every row of that table one case puts a header of the row into a source where the row does
not allow it, and one into a place where it does: in a scratch copy of the project that holds
the README and that one source. A row without a case fails the test, so that a new row brings
its own. Usage: check-layers-test.py PROJECT_DIR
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
    ("POSIX", "dlfcn.h", "host/web/web_host.cpp", "host/speech/speech_dispatcher_engine.cpp"),
    ("the speech library", "libspeechd.h", "game/game.cpp", "host/speech/speech_dispatcher_engine.cpp"),
    ("the speech library", "speech-dispatcher/libspeechd.h", "host/linux/linux_desktop_host.cpp",
     "host/speech/speech_channel.cpp"),
    ("pictures written", "png.h", "host/scripted/scripted_host.cpp", "host/scripted/png_shot.cpp"),
    ("files", "fstream", "game/game.cpp", "host/linux/records_folder.cpp"),
    ("files", "filesystem", "console/console.cpp", "app/replay_main.cpp"),
    ("files", "fstream", "questions/question_bank.cpp", "tests/hosts/records_file_test.cpp"),
    ("the clocks", "ctime", "game/game.cpp", "host/host_clock.cpp"),
    ("the clocks", "chrono", "console/console.cpp", "host/sdl/sdl_audio_output.cpp"),
    ("the clocks", "sys/time.h", "game/records_line.cpp", "host/posix/posix_records_file.cpp"),
]


def row_names():
    """The names of the rows of the README's table of system headers."""
    with open(os.path.join(PROJECT, "README.md"), encoding="utf-8") as readme:
        lines = readme.read().splitlines()
    names, inside = [], False
    for line in lines:
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.lstrip().startswith("|"):
            if inside:
                break
            continue
        if not inside:
            inside = cells[:2] == ["system headers", "only in"]
        elif not set(cells[0]) <= set("-: "):
            names.append(cells[0].split(":")[0])
    return names


def check(source, header):
    """check-layers.py's exit status and output on a project of the README and `source`."""
    scratch = tempfile.mkdtemp(prefix="zv-layers-")
    try:
        shutil.copy(os.path.join(PROJECT, "README.md"), scratch)
        os.makedirs(os.path.join(scratch, os.path.dirname(source)), exist_ok=True)
        with open(os.path.join(scratch, source), "w", encoding="utf-8") as text:
            text.write(f"#include <{header}>\n")
        result = subprocess.run([sys.executable, CHECK, scratch], capture_output=True, text=True)
        return result.returncode, result.stdout
    finally:
        shutil.rmtree(scratch)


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


if __name__ == "__main__":
    unittest.main()
