#!/usr/bin/env python3
"""Fails when an #include of a C++ source breaks the layers.

The rule is docs/architecture.md's, read from its tables under "The layers": the table of layers
(| folder | includes | ...) says which project folders each folder may include besides its own, and
the table of system headers (| system headers | only in | ...) says where the headers of SDL, X11,
the browser, Windows, POSIX, the speech library and PNG, those of files and those of the clocks
may appear (check-layers-test.py shows a failure for each row); the table of platform macros
(| platform macros | only in |) says where a preprocessor test of the platform (#ifdef _WIN32)
may appear. The table of layers must also be true the other way: a folder it lets a folder include
by name (not by a pattern) must be included by one of that folder's sources, so that the table never
allows more than the code does. Usage: check-layers.py [--allow-unused] PROJECT_DIR (the option
leaves that out, for a project of a few sources: check-layers-test.py's scratch copies).
"""

import fnmatch
import os
import re
import sys

# Where the rule is written, relative to the project.
RULE = "docs/architecture.md"
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".c", ".inl")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CODE_TOKEN = re.compile(r"`([^`]+)`")
CONDITION_LINE = re.compile(r"^\s*#\s*(ifdef|ifndef|if|elifdef|elifndef|elif)\b(.*)")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def table_rows(readme_lines, first_header, second_header):
    """The data rows of the Markdown table whose header row starts with the two given names."""
    rows = []
    inside = False
    for line in readme_lines:
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.lstrip().startswith("|"):
            if inside:
                break
            continue
        if not inside:
            inside = len(cells) >= 2 and cells[0] == first_header and cells[1] == second_header
            continue
        if set(cells[0]) <= set("-: "):
            continue  # the separator row
        rows.append([CODE_TOKEN.findall(cell) for cell in cells])
    if not rows:
        sys.exit(f"{RULE} has no table headed | {first_header} | {second_header} |")
    return rows


def read_rule(project):
    with open(os.path.join(project, RULE), encoding="utf-8") as readme:
        lines = readme.read().splitlines()
    layers = {}  # folder ("host/sdl/") -> allowed folder tokens ("host/", "host/*/", "*")
    for row in table_rows(lines, "folder", "includes"):
        for folder in row[0]:
            layers[folder] = row[1]
    system = []  # (header patterns, places allowed)
    for row in table_rows(lines, "system headers", "only in"):
        system.append((row[0], row[1]))
    platform = []  # (macro names, places allowed)
    for row in table_rows(lines, "platform macros", "only in"):
        platform.append((row[0], row[1]))
    return layers, system, platform


def folder_of(path, layers):
    """The table's folder that holds a path relative to the project (the longest match), or None."""
    best = None
    for folder in layers:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    # A folder whose subfolders have rows of their own lists them all: an unlisted one under it
    # (host/NEW/) has no row.
    directory = os.path.dirname(path) + "/"
    if best is not None and directory != best and \
            any(other != best and other.startswith(best) for other in layers):
        return None
    return best


def may_include(source_folder, target_folder, layers):
    if target_folder == source_folder:
        return True
    for allowed in layers[source_folder]:
        if allowed == "*" or allowed == target_folder:
            return True
        if allowed.endswith("*/") and target_folder != allowed[:-2] and \
                fnmatch.fnmatchcase(target_folder, allowed):
            return True  # "host/*/": any folder right under host/
    return False


def in_place(path, places):
    return any(path == place or (place.endswith("/") and path.startswith(place)) for place in places)


def sources(project):
    for top in sorted(os.listdir(project)):
        top_path = os.path.join(project, top)
        if top.startswith((".", "build")) or not os.path.isdir(top_path):
            continue
        for directory, subdirectories, files in os.walk(top_path):
            subdirectories[:] = sorted(d for d in subdirectories
                                       if not d.startswith(".") and d != "node_modules")
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), project).replace(os.sep, "/")


def project_file(project, source, quote, included):
    """The included file as a path relative to the project, or None when it is not the project's."""
    candidates = [os.path.join(os.path.dirname(source), included)] if quote == '"' else []
    candidates.append(included)
    for candidate in candidates:
        if os.path.isfile(os.path.join(project, candidate)):
            return os.path.normpath(candidate).replace(os.sep, "/")
    return None


def unused_allowances(layers, used):
    """The faults of the table of layers that names a folder a folder never includes."""
    faults = []
    for folder, allowed in layers.items():
        for target in allowed:
            if "*" not in target and target not in used.get(folder, set()):
                faults.append(f"{RULE}: the table of layers lets {folder} include {target}, "
                              f"which none of its sources does")
    return faults


def main():
    arguments = sys.argv[1:]
    allow_unused = "--allow-unused" in arguments
    arguments = [argument for argument in arguments if argument != "--allow-unused"]
    project = arguments[0] if arguments else "."
    layers, system, platform = read_rule(project)
    faults = []
    used = {}  # folder -> the other folders of the table its sources include
    checked = 0
    for source in sources(project):
        source_folder = folder_of(source, layers)
        if source_folder is None:
            faults.append(f"{source}: its folder has no row in the table of layers of {RULE}")
            continue
        checked += 1
        with open(os.path.join(project, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                condition = CONDITION_LINE.match(line)
                if condition:
                    # Comments are left out, so a test that only names a macro in one passes.
                    words = set(IDENTIFIER.findall(re.split(r"//|/\*", condition.group(2))[0]))
                    for macros, places in platform:
                        hits = [macro for macro in macros if macro in words]
                        if hits and not in_place(source, places):
                            faults.append(f"{source}:{number}: #{condition.group(1)} {hits[0]}: "
                                          f"platform macros only in {' '.join(places)}")
                    continue
                match = INCLUDE_LINE.match(line)
                if not match:
                    continue
                quote, included = match.groups()
                where = f"{source}:{number}: #include {quote}{included}{'>' if quote == '<' else quote}"
                target = project_file(project, source, quote, included)
                if target is None:
                    system_header = False
                    for patterns, places in system:
                        hits = [p for p in patterns if fnmatch.fnmatch(included.lower(), p.lower())]
                        if hits:
                            system_header = True
                            if not in_place(source, places):
                                faults.append(f"{where}: {hits[0]} only in {' '.join(places)}")
                    if quote == '"' and not system_header:
                        faults.append(f"{where}: no such file in the project")
                    continue
                target_folder = folder_of(target, layers)
                if target_folder is None:
                    faults.append(f"{where}: {target} is in no folder of the table of layers")
                    continue
                if target_folder != source_folder:
                    used.setdefault(source_folder, set()).add(target_folder)
                if not may_include(source_folder, target_folder, layers):
                    allowed = " ".join(layers[source_folder]) or "nothing else"
                    faults.append(f"{where}: {source_folder} includes {target_folder}; "
                                  f"it may include {allowed}")
    if not allow_unused:
        faults += unused_allowances(layers, used)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the layers stated in {RULE}")
        return 1
    print(f"layers kept in {checked} sources")
    return 0


if __name__ == "__main__":
    sys.exit(main())
