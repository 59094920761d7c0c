#!/usr/bin/env python3
"""Fails when the project's Markdown documents point at what is not there.

In every tracked *.md: each relative link or image leads to a file or folder of the project, and
a link's #anchor to a heading of the page it leads to (as GitHub makes anchors of headings). In
README.md and docs/*.md, the developer's map of the code: each path in backticks that begins with
a folder of the project (`host/run_ahead.hpp`, `tests/web/`) names a file or folder that exists.
A path with a pattern or a placeholder in it (`host/*/`, `host/NAME/`) is not checked, nor one
in the build folder (`build/test`).
Usage: check-docs.py PROJECT_DIR
"""

import os
import re
import subprocess
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
CODE = re.compile(r"`([^`\n]+)`")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
PROJECT_PATH = re.compile(r"^[A-Za-z0-9_.+-]+(/[A-Za-z0-9_.+-]+)*/?$")
# Words that stand for a name in a path (`host/NAME/`, `build/logs/STAGE.log`).
PLACEHOLDER = re.compile(r"(^|/)(NAME|STAGE|VERSION|N|DIR|FILE|PATH|PID|BUILD|GROUP|TEST)($|[/.])")


def markdown_files(project):
    """The project's *.md files: git's list, or outside a clone those of the source tree."""
    listed = subprocess.run(["git", "-C", project, "ls-files", "*.md"], capture_output=True,
                            text=True)
    if listed.returncode == 0:
        paths = listed.stdout.split()
    else:
        paths = []
        for directory, subdirectories, files in os.walk(project):
            subdirectories[:] = [d for d in subdirectories if not d.startswith((".", "build"))]
            paths += [os.path.relpath(os.path.join(directory, name), project)
                      for name in files if name.endswith(".md")]
    return sorted(path for path in paths if "node_modules/" not in path)


def anchor_of(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped, blanks made hyphens."""
    text = re.sub(r"`([^`]*)`", r"\1", heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers."""
    inside = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def anchors(path, cache={}):
    if path not in cache:
        with open(path, encoding="utf-8") as page:
            seen = {}
            names = set()
            for _, line in prose_lines(page.read()):
                match = HEADING.match(line)
                if not match:
                    continue
                base = anchor_of(match.group(2))
                count = seen.get(base, 0)
                seen[base] = count + 1
                names.add(base if count == 0 else f"{base}-{count}")
            cache[path] = names
    return cache[path]


def main():
    project = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    tops = {entry for entry in os.listdir(project)
            if os.path.isdir(os.path.join(project, entry)) and not entry.startswith((".", "build"))}
    faults = []
    links = paths = 0
    for document in markdown_files(project):
        full = os.path.join(project, document)
        folder = os.path.dirname(full)
        with open(full, encoding="utf-8") as page:
            text = page.read()
        for number, line in prose_lines(text):
            where = f"{document}:{number}"
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # an address elsewhere (https:, mailto:)
                links += 1
                file_part, _, anchor = target.partition("#")
                leads_to = os.path.normpath(os.path.join(folder, file_part)) if file_part else full
                if not os.path.exists(leads_to):
                    faults.append(f"{where}: the link {target} leads to no file")
                elif anchor and leads_to.endswith(".md") and anchor not in anchors(leads_to):
                    faults.append(f"{where}: the link {target}: no heading has the anchor #{anchor}")
            if not (document == "README.md" or document.startswith("docs/")):
                continue
            for token in CODE.findall(line):
                token = token.strip()
                if not PROJECT_PATH.match(token) or "/" not in token or \
                        token.split("/")[0] not in tops or PLACEHOLDER.search(token):
                    continue
                paths += 1
                if not os.path.exists(os.path.join(project, token)):
                    faults.append(f"{where}: `{token}` is no file or folder of the project")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in the project's Markdown documents")
        return 1
    print(f"{links} links and {paths} paths lead where they say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
