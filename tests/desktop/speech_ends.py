#!/usr/bin/env python3
"""Follows speech-dispatcher's log (level 5) as the server writes it and prints one line the
moment each message it synthesises ends or is stopped: "ended TEXT" or "stopped TEXT" (the server
logs the end of a message as it reports it to the client). Stops at the end of its input when
--once is given, else runs until killed.
    speech_ends.py LOG [--once]"""

import html
import re
import sys
import time

INCOMING = re.compile(r"speechd:\s+Incoming text: \|(.*)\|$")
MARK = re.compile(r"speechd:\s+INDEX MARK: (__spd_\w+)")
MARK_TAG = re.compile(r'<mark name="[^"]*"/>')


def spoken_text(text):
    """The message's text as the client sent it, without the server's own index marks."""
    if text.startswith("<speak>") and text.endswith("</speak>"):
        text = html.unescape(MARK_TAG.sub("", text[len("<speak>"):-len("</speak>")]))
    return text


def main():
    path = sys.argv[1]
    once = "--once" in sys.argv[2:]
    speaking = None
    pending = ""
    with open(path, encoding="utf-8", errors="replace") as log:
        while True:
            chunk = log.read()
            if not chunk:
                if once:
                    return
                time.sleep(0.005)
                continue
            pending += chunk
            *lines, pending = pending.split("\n")
            for line in lines:
                m = INCOMING.search(line)
                if m:
                    speaking = spoken_text(m.group(1))
                    continue
                m = MARK.search(line)
                if m and speaking is not None and m.group(1) in ("__spd_end", "__spd_stopped"):
                    fate = "ended" if m.group(1) == "__spd_end" else "stopped"
                    print(f"{fate} {speaking}", flush=True)
                    speaking = None


if __name__ == "__main__":
    main()
