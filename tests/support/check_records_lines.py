#!/usr/bin/env python3
"""check_records_lines.py RECORDS OLD RESULTS...

Checks RECORDS.TXT after games wrote it at once: it begins with OLD (the text that stood before
them, up to its end-of-file mark), and what follows is whole records lines only, one for each
game that a RESULTS file reports as saved ("saved NAME"), once, and none for a game reported as
failed ("failed NAME ..."). Prints how many lines each RESULTS file saved; exits 1 with the reason
on anything else.
"""
import re
import sys

LINE = re.compile(rb'"([^"\r\n]*)",-?[0-9]+,"[0-9]{2}-[0-9]{2}-[0-9]{4}"\r\n')


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    records = open(sys.argv[1], "rb").read()
    old = sys.argv[2].encode()
    saved, failed, counts = {}, set(), []
    for results in sys.argv[3:]:
        count = 0
        for row in open(results, encoding="utf-8", errors="replace").read().splitlines():
            words = row.strip().split()
            if len(words) >= 2 and words[0] == "saved":
                if words[1] in saved:
                    sys.exit(f"{words[1]} is reported saved twice")
                saved[words[1]] = results
                count += 1
            elif len(words) >= 2 and words[0] == "failed":
                failed.add(words[1])
        counts.append(f"{count} from {results.rsplit('/', 1)[-1]}")
    if not records.startswith(old):
        sys.exit(f"the old text is gone: the file begins {records[:80]!r}")
    rest = records[len(old):]
    seen, position = set(), 0
    for match in LINE.finditer(rest):
        if match.start() != position:
            sys.exit(f"bytes outside whole lines at {len(old) + position}: "
                     f"{rest[position:match.start()][:80]!r}")
        name = match.group(1).decode("cp850")
        if name in seen:
            sys.exit(f"the line of {name} is there twice")
        if name in failed:
            sys.exit(f"the line of {name}, reported failed, is there")
        if name not in saved:
            sys.exit(f"a line no game reported: {name}")
        seen.add(name)
        position = match.end()
    if position != len(rest):
        sys.exit(f"bytes outside whole lines at {len(old) + position}: {rest[position:][:80]!r}")
    lost = sorted(set(saved) - seen)
    if lost:
        sys.exit(f"{len(lost)} lines reported saved are missing: {lost[:5]}")
    print(f"{len(seen)} lines, each once and whole ({', '.join(counts)}), "
          f"{len(failed)} failed writes undone")


if __name__ == "__main__":
    main()
