#!/usr/bin/env python3
"""Checks that a download carries the notice of everything in it.

  check_notices.py zip ZIP LINK_MAP...      the Windows ZIP and the .exe's link map
  check_notices.py site SITE LINK_LIST...   the site folder and its modules' link input lists
  check_notices.py deb DEB LINK_MAP...      the Debian package and its programs' link maps

Every file the linker took from outside the build (from a link map or a list of link inputs)
and every file of the download must match one rule of the tables below; the rule names the
notice that must be in that download and a phrase the notice must hold. A file no rule knows
fails the check: a new library needs its notice before it can ship. So does a link map or list
that names a file that is not there: what it was cannot be told.
"""

import os
import re
import subprocess
import sys
import tempfile
import zipfile

PROJECT = ("LICENSE", "Permission is hereby granted, free of charge")
FONT = ("Terminus-OFL-1.1.txt", "SIL OPEN FONT LICENSE Version 1.1")
NO_NOTICE = None  # the licence asks for no notice in the program that links it

# Libraries linked into the Windows program: (pattern of the input's path, notice, phrase).
ZIP_INPUTS = [
    (r"/sdl2-windows-[^/]+/lib/libSDL2(main)?\.a$", "LICENSES/SDL2.txt",
     "This notice may not be removed or altered from any source distribution"),
    (r"^/usr/x86_64-w64-mingw32/lib/lib(win)?pthread\.a$", "LICENSES/mingw-w64-runtime.txt",
     "mingw-w64-libraries/winpthreads/*"),
    (r"^/usr/x86_64-w64-mingw32/lib/[^/]+\.(a|o)$", "LICENSES/mingw-w64-runtime.txt",
     "mingw-w64-crt/crt/*"),
    (r"^/usr/lib/gcc/x86_64-w64-mingw32/[^/]+/(libgcc|libgcc_eh|libstdc\+\+|libssp)\.a$",
     "LICENSES/GCC-runtime.txt", "GCC RUNTIME LIBRARY EXCEPTION"),
    (r"^/usr/lib/gcc/x86_64-w64-mingw32/[^/]+/crt(begin|end)\.o$", "LICENSES/GCC-runtime.txt",
     "GCC RUNTIME LIBRARY EXCEPTION"),
]
# The ZIP's own files, besides the notices.
ZIP_FILES = [
    (r"^zelvorantiquembrasol\.exe$", [("LICENSE.txt", PROJECT[1]), ("LICENSES/" + FONT[0], FONT[1])]),
    (r"^(LEEME|README|cine-de-los-noventa)\.txt$", [("LICENSE.txt", PROJECT[1])]),
]

# Emscripten's libraries in the site's modules.
SITE_INPUTS = [
    (r"/sysroot/lib/wasm32-emscripten/(lto/)?libc(-[a-z-]+)?\.a$", "LICENSES/emscripten.txt",
     "system/lib/libc/musl/*"),
    (r"/sysroot/lib/wasm32-emscripten/(lto/)?libc\+\+(-[a-z-]+)?\.a$", "LICENSES/emscripten.txt",
     "system/lib/libcxx/*"),
    (r"/sysroot/lib/wasm32-emscripten/(lto/)?libc\+\+abi(-[a-z-]+)?\.a$", "LICENSES/emscripten.txt",
     "system/lib/libcxxabi/*"),
    (r"/sysroot/lib/wasm32-emscripten/(lto/)?libcompiler_rt(-[a-z-]+)?\.a$",
     "LICENSES/emscripten.txt", "system/lib/compiler-rt/*"),
    (r"/sysroot/lib/wasm32-emscripten/(lto/)?lib[a-z0-9_+-]+\.a$", "LICENSES/emscripten.txt",
     "Upstream-Name: emscripten"),
    (r"/sysroot/lib/wasm32-emscripten/[a-z0-9_]+\.o$", "LICENSES/emscripten.txt",
     "Upstream-Name: emscripten"),
]
SITE_FILES = [
    # The game's module and its loader: the project, the font, and Emscripten's runtime.
    (r"^(game-module\.wasm|zelvorantiquembrasol\.js)$",
     [("LICENSE.txt", PROJECT[1]), ("LICENSES/" + FONT[0], FONT[1]),
      ("LICENSES/emscripten.txt", "Upstream-Name: emscripten")]),
    (r"^(synth\.wasm|synth-worklet\.js|index\.html|page\.css|start\.js|sw\.js|manifest\.webmanifest|icons/(maskable-)?[0-9x]+\.png|cine-de-los-noventa\.txt)$",
     [("LICENSE.txt", PROJECT[1])]),
]

# What the Debian package's programs take in statically: glibc's start files and GCC's, under
# licences that ask for no notice (the GCC Runtime Library Exception, glibc's linking exception).
DEB_INPUTS = [
    (r"^/usr/lib/x86_64-linux-gnu/(Scrt1|crt1|crti|crtn)\.o$", NO_NOTICE, None),
    (r"^/usr/lib/gcc/x86_64-linux-gnu/[^/]+/(crtbeginS|crtendS|crtbegin|crtend)\.o$", NO_NOTICE, None),
    (r"^/usr/lib/gcc/x86_64-linux-gnu/[^/]+/libgcc(_eh)?\.a$", NO_NOTICE, None),
    (r"\.so(\.[0-9]+)*$", NO_NOTICE, None),  # shared: another package, not in this one
    (r"^/usr/lib/x86_64-linux-gnu/libc_nonshared\.a$", NO_NOTICE, None),
    # An empty archive since libdl moved into libc; searched, nothing taken.
    (r"^/usr/lib/x86_64-linux-gnu/libdl\.a$", NO_NOTICE, None),
]
DOC = "usr/share/doc/zelvorantiquembrasol/"
DEB_FILES = [
    (r"^usr/games/zelvorantiquembrasol(-replay)?$",
     [(DOC + "copyright", "License: Expat"), (DOC + "copyright", "License: OFL-1.1"),
      (DOC + "LICENSE", PROJECT[1]), (DOC + "LICENSES/" + FONT[0], FONT[1])]),
    (r"^usr/share/(applications|metainfo|icons/hicolor/[0-9x]+/apps|man/man6)/[^/]+$",
     [(DOC + "copyright", "Files: *")]),
    (r"^usr/share/doc/zelvorantiquembrasol/[^/]+(/[^/]+)?$", [(DOC + "copyright", "Files: *")]),
    (r"^usr/share/games/zelvorantiquembrasol/[^/]+$", [(DOC + "copyright", "Files: *")]),
]


MAP_PATH = re.compile(r"(?<![\w.+\-/])(/[^\s()]+?\.(?:a|o|obj|so(?:\.[0-9]+)*))(?=[\s()]|$)")
MAP_LOAD = re.compile(r"^LOAD (\S+)$")  # "LOAD dll stuff" and the like are the linker's own
ARCHIVE_MEMBER = re.compile(r"\([^()/]+\)$")


def mapped_inputs(path):
    """The files a linker's map names (every absolute path, and each LOAD line relative to the
    map's folder, where the linker ran), and a problem for each that is no file."""
    inputs, missing = set(), set()
    with open(path, encoding="utf-8", errors="replace") as text:
        for line in text:
            found = MAP_PATH.findall(line)
            load = MAP_LOAD.match(line.rstrip("\n"))
            if load:
                found.append(os.path.join(os.path.dirname(os.path.abspath(path)), load.group(1)))
            for name in found:
                if os.path.isfile(name):
                    inputs.add(os.path.normpath(name))
                else:
                    missing.add(os.path.normpath(name))
    return inputs, [f"{path} names {name}, which is no file" for name in sorted(missing)]


def listed_inputs(path):
    """The files of a list of link inputs (host/web/keep_link_inputs.sh): an absolute path a
    line, an archive's member after it in parentheses; a problem for each line that names none."""
    inputs, problems = set(), []
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            line = line.rstrip("\n")
            name = ARCHIVE_MEMBER.sub("", line)
            if os.path.isabs(name) and os.path.isfile(name):
                inputs.add(os.path.normpath(name))
            else:
                problems.append(f"{path}:{number}: \"{line}\" names no file")
    return inputs, problems


def rule_for(name, rules):
    for rule in rules:
        if re.search(rule[0], name):
            return rule
    return None


class Download:
    def __init__(self, files):
        self.files = files  # path inside the download -> bytes

    def has(self, notice, phrase):
        text = self.files.get(notice)
        if text is None:
            return f"no {notice}"
        if phrase.encode() not in text.replace(b"\r\n", b"\n"):
            return f"{notice} does not hold \"{phrase}\""
        return None


def read_zip(path):
    with zipfile.ZipFile(path) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
        tops = {n.split("/", 1)[0] for n in names}
        if len(tops) != 1:
            sys.exit(f"check_notices: {path} holds not one folder but {sorted(tops)}")
        return {n.split("/", 1)[1]: archive.read(n) for n in names}


def read_folder(path):
    files = {}
    for folder, _, names in os.walk(path):
        for name in names:
            full = os.path.join(folder, name)
            with open(full, "rb") as data:
                files[os.path.relpath(full, path)] = data.read()
    return files


def read_deb(path):
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["dpkg-deb", "-x", path, work], check=True)
        return read_folder(work)


def check(kind, download_path, link_files):
    if kind == "zip":
        files, input_rules, file_rules = read_zip(download_path), ZIP_INPUTS, ZIP_FILES
        link_inputs = mapped_inputs
    elif kind == "site":
        files, input_rules, file_rules = read_folder(download_path), SITE_INPUTS, SITE_FILES
        link_inputs = listed_inputs
    elif kind == "deb":
        files, input_rules, file_rules = read_deb(download_path), DEB_INPUTS, DEB_FILES
        link_inputs = mapped_inputs
    else:
        sys.exit(f"check_notices: unknown kind {kind}")
    download = Download(files)
    project_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
    problems = []
    needed = {}  # notice -> phrases

    inputs = set()
    for link_file in link_files:
        found, unfound = link_inputs(link_file)
        if not found:
            problems.append(f"{link_file} names no linked file")
        problems += unfound
        inputs |= found
    # The project's own objects and archives need no rule.
    inputs = {i for i in inputs if not os.path.realpath(i).startswith(project_root + os.sep)}
    for item in sorted(inputs):
        rule = rule_for(item, input_rules)
        if rule is None:
            problems.append(f"linked {item}: no rule says whose notice it needs")
        elif rule[1] is not NO_NOTICE:
            needed.setdefault(rule[1], set()).add(rule[2])

    notices = {n for n in files if n.startswith("LICENSES/") or n.endswith("LICENSE") or
               n.endswith("LICENSE.txt") or n.endswith("/copyright")}
    for name in sorted(files):
        if name in notices:
            continue
        rule = rule_for(name, file_rules)
        if rule is None:
            problems.append(f"{name} is in the download, but no rule says whose notice it needs")
            continue
        for notice, phrase in rule[1]:
            needed.setdefault(notice, set()).add(phrase)

    for notice in sorted(needed):
        if notice not in files:
            problems.append(f"no {notice}")
            continue
        for phrase in sorted(needed[notice]):
            problem = download.has(notice, phrase)
            if problem:
                problems.append(problem)
    if problems:
        for problem in problems:
            print(f"check_notices: {download_path}: {problem}", file=sys.stderr)
        return 1
    print(f"{os.path.basename(download_path)}: {len(files)} files, {len(inputs)} linked inputs, "
          f"notices: {', '.join(sorted(needed))}")
    return 0


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    return check(argv[1], argv[2], argv[3:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
