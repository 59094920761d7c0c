#!/usr/bin/env python3
"""What became of each message a client sent to speech-dispatcher, read from the server's own
log at level 5: one JSON object a line, in the order the messages were sent, {"text": ...,
"fate": ...} where fate is "ended" (synthesised to its end), "stopped" (cut while being spoken),
"dropped" (never synthesised), "speaking" or "queued" (not yet done), and the priority it was
queued at (1 important, 2 message, 3 text); and {"cancel": N} where the client sent CANCEL or
STOP after its N-th message. A typed character is queued as itself ("space" for a blank).
    speechd_log.py LOG"""

import html
import json
import re
import sys

DATA = re.compile(r"speechd:\s+\d+:DATA:\|([^\r]*)")
QUEUED = re.compile(r"speechd:\s+Queueing message \|(.*)\| with priority (\d+)$", re.S)
INCOMING = re.compile(r"speechd:\s+Incoming text: \|(.*)\|$", re.S)
MARK = re.compile(r"speechd:\s+INDEX MARK: (__spd_\w+)")
MARK_TAG = re.compile(r'<mark name="[^"]*"/>')


def entries(lines):
    """The log's entries: each starts with "[" and takes the lines up to the next one."""
    entry = None
    for line in lines:
        if line.startswith("[") and entry is not None:
            yield entry.rstrip("\n")
            entry = None
        entry = line if entry is None else entry + line
    if entry is not None:
        yield entry.rstrip("\n")


def fates(lines):
    events = []  # messages and cancels, in the order sent
    messages = []
    speaking = None
    for entry in entries(lines):
        m = DATA.search(entry)
        if m:
            if m.group(1).split(" ")[0].upper() in ("CANCEL", "STOP"):
                events.append({"cancel": len(messages)})
                for message in messages:
                    if message["fate"] == "queued":
                        message["fate"] = "dropped"
            continue
        m = QUEUED.search(entry)
        if m:
            message = {"text": m.group(1), "fate": "queued", "priority": int(m.group(2))}
            messages.append(message)
            events.append(message)
            continue
        m = INCOMING.search(entry)
        if m:
            text = m.group(1)
            if text.startswith("<speak>") and text.endswith("</speak>"):
                # The server puts index marks of its own after each sentence ("A. Grandes").
                text = MARK_TAG.sub("", text[len("<speak>"):-len("</speak>")])
                text = html.unescape(text)
            # The first queued message of that text is being synthesised; the queued ones before
            # it were dropped by the server.
            for message in messages:
                if message["fate"] != "queued":
                    continue
                if message["text"] == text or (message["text"] == " " and text == "space"):
                    message["fate"] = "speaking"
                    speaking = message
                    break
                message["fate"] = "dropped"
            continue
        m = MARK.search(entry)
        if m and speaking is not None:
            if m.group(1) == "__spd_end":
                speaking["fate"] = "ended"
                speaking = None
            elif m.group(1) == "__spd_stopped":
                speaking["fate"] = "stopped"
                speaking = None
    return events


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        for event in fates(log.readlines()):
            print(json.dumps(event, ensure_ascii=False))


if __name__ == "__main__":
    main()
