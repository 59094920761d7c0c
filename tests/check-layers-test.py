#!/usr/bin/env python3
"""Shows that check-layers.py fails on each include the tables of layers and of system
headers of docs/architecture.md forbid, on each preprocessor test of a platform macro outside the places its table allows,
and on a folder the table of layers lets a folder include that none of its sources includes.

For every row of the table of layers, a source of the row's folder includes a header of each other
folder of the table, all in one scratch copy of the project: those the row does not name fail, those
it names pass.

For every row of the system headers' table one case puts a header of the row into a source where
the row does not allow it, and one into a place where it does: in a scratch copy of the project
that holds docs/architecture.md and that one source. A row without a case fails the test, so that a new row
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
RULE = "docs/architecture.md"  # where the tables are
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


def table(first, second, width=1):
    """The first cells of the rows of the table headed | first | second | of the rule, or the
    first `width` cells of each row as a list."""
    with open(os.path.join(PROJECT, RULE), encoding="utf-8") as readme:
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
            rows.append(cells[0] if width == 1 else cells[:width])
    return rows


def layer_rows():
    """The rows of the table of layers: (folders, the folders they may include)."""
    return [(re.findall(r"`([^`]+)`", folders), re.findall(r"`([^`]+)`", includes))
            for folders, includes in table("folder", "includes", width=2)]


def row_names():
    """The names of the rows of the table of system headers."""
    return [cell.split(":")[0] for cell in table("system headers", "only in")]


def platform_macros():
    """Every macro the table of platform macros names."""
    return [macro for cell in table("platform macros", "only in")
            for macro in re.findall(r"`([^`]+)`", cell)]


def check_files(files, *options):
    """check-layers.py's exit status and output on a project of the rule and `files` (path:
    text)."""
    scratch = tempfile.mkdtemp(prefix="zv-layers-")
    try:
        os.makedirs(os.path.join(scratch, os.path.dirname(RULE)))
        shutil.copy(os.path.join(PROJECT, RULE), os.path.join(scratch, RULE))
        for path, content in files.items():
            os.makedirs(os.path.join(scratch, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(scratch, path), "w", encoding="utf-8") as text:
                text.write(content + "\n")
        result = subprocess.run([sys.executable, CHECK, *options, scratch], capture_output=True,
                                text=True)
        return result.returncode, result.stdout
    finally:
        shutil.rmtree(scratch)


def check_text(source, line):
    """check-layers.py's exit status and output on a project of the rule and `source`, which
    holds the one line; a folder the table names and the scratch copy never includes is no
    fault here."""
    return check_files({source: line}, "--allow-unused")


def check(source, header):
    return check_text(source, f"#include <{header}>")


def named_folder(allowed):
    """A folder a row's include cell names, a pattern (`host/*/`) made a folder it matches."""
    if allowed == "*":
        return "game/"
    return allowed.replace("*/", "sdl/")


def row_allows(allowed, target):
    """Whether a row's include cell names `target` (`host/*/`: any folder right under host/)."""
    return any(a == "*" or a == target or
               (a.endswith("*/") and target.startswith(a[:-2]) and target.count("/") == a.count("/"))
               for a in allowed)


def folder_includes(source, target_folder, *options):
    """check-layers.py on a source that includes a header of `target_folder`."""
    header = target_folder + "layers_case.hpp"
    return check_files({source: f'#include "{header}"', header: "#pragma once"}, *options)


class LayerRows(unittest.TestCase):
    def test_each_row_refuses_every_folder_it_does_not_name_and_takes_those_it_names(self):
        rows = layer_rows()
        every_folder = [folder for folders, _ in rows for folder in folders]
        self.assertIn("host/web/", every_folder)
        # One scratch project holds every case: a source in the row's folder for each folder it
        # includes, and a header in each folder.
        files = {folder + "layers_case.hpp": "#pragma once" for folder in every_folder}
        files.update({named_folder(a) + "layers_case.hpp": "#pragma once"
                      for _, allowed in rows for a in allowed})
        cases = []  # (source, folder included, whether the row names it)
        for folders, allowed in rows:
            for folder in folders:
                for target in every_folder + [named_folder(a) for a in allowed]:
                    if target == folder or any(case[:2] == (folder, target) for case in cases):
                        continue
                    source = f"{folder}case_{len(cases)}.cpp"
                    files[source] = f'#include "{target}layers_case.hpp"'
                    cases.append((folder, target, row_allows(allowed, target), source))
        status, output = check_files(files, "--allow-unused")
        self.assertEqual(status, 1, output)
        for folder, target, named, source in cases:
            with self.subTest(folder=folder, includes=target):
                fault = (f"{source}:1: #include \"{target}layers_case.hpp\": {folder} includes "
                         f"{target}; it may include")
                if named:
                    lines = [line for line in output.splitlines() if line.startswith(source + ":")]
                    self.assertEqual(lines, [])
                else:
                    self.assertTrue(fault in output, f"not reported: {fault}")

    def test_a_folder_named_and_never_included_fails(self):
        folders, allowed = next((folders, allowed) for folders, allowed in layer_rows()
                                if len(allowed) >= 2 and "*" not in "".join(allowed))
        source = folders[0] + "layers_case.cpp"
        status, output = folder_includes(source, allowed[0])
        self.assertEqual(status, 1, output)
        self.assertNotIn(f"{folders[0]} include {allowed[0]},", output)
        self.assertIn(f"the table of layers lets {folders[0]} include {allowed[1]}, "
                      "which none of its sources does", output)
        status, output = check_files({source: "\n".join(
            f'#include "{target}layers_case.hpp"' for target in allowed),
            **{target + "layers_case.hpp": "#pragma once" for target in allowed}})
        self.assertNotIn(f"lets {folders[0]} include", output)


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
