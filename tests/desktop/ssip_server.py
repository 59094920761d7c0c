#!/usr/bin/env python3
"""A small speech server for the desktop tests: it speaks the speech-dispatcher protocol (SSIP)
on a private Unix socket, answers every command as the real server does and writes what it was
asked to do to a log, one JSON object a line: {"command": "..."} for each command, {"speak":
"text"} for each message. It stops by itself after --seconds."""

import argparse
import json
import os
import socket
import threading
import time

REPLIES = {
    ("SET", "CLIENT_NAME"): "208 OK CLIENT NAME SET",
    ("SET", "LANGUAGE"): "201 OK LANGUAGE SET",
    ("SET", "PRIORITY"): "202 OK PRIORITY SET",
    ("SET", "NOTIFICATION"): "220 OK NOTIFICATION SET",
    ("SET", "OUTPUT_MODULE"): "216 OK OUTPUT MODULE SET",
    ("SET", "RATE"): "203 OK RATE SET",
    ("SET", "PITCH"): "204 OK PITCH SET",
    ("SET", "VOLUME"): "218 OK VOLUME SET",
    ("SET", "VOICE_TYPE"): "209 OK VOICE SET",
    ("SET", "PUNCTUATION"): "205 OK PUNCTUATION SET",
}


class Log:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.file = open(path, "a", encoding="utf-8")

    def write(self, entry):
        with self.lock:
            self.file.write(json.dumps(entry, ensure_ascii=False) + "\n")
            self.file.flush()


def reply_to(words, next_id):
    verb = words[0].upper() if words else ""
    if verb == "SET" and len(words) >= 3:
        return REPLIES.get(("SET", words[2].upper()), "200 OK")
    if verb == "SPEAK":
        return "230 OK RECEIVING DATA"
    if verb in ("STOP", "CANCEL"):
        return "210 OK CANCELED" if verb == "CANCEL" else "210 OK STOPPED"
    if verb == "QUIT":
        return "231 HAPPY HACKING"
    if verb == "HISTORY" and len(words) >= 3 and words[2].upper() == "CLIENT_ID":
        return f"245-{next_id}\r\n245 OK CLIENT ID SENT"
    return "300 ERR UNKNOWN COMMAND"


def serve(conn, log, counter):
    buffer = b""
    data = None  # the lines of a message being received
    with conn:
        while True:
            chunk = conn.recv(4096)
            if not chunk:
                return
            buffer += chunk
            while b"\r\n" in buffer:
                raw, buffer = buffer.split(b"\r\n", 1)
                line = raw.decode("utf-8", "replace")
                if data is not None:
                    if line == ".":
                        counter[0] += 1
                        log.write({"speak": "\n".join(data)})
                        conn.sendall(f"225-{counter[0]}\r\n225 OK MESSAGE QUEUED\r\n".encode())
                        data = None
                    else:
                        data.append(line[1:] if line.startswith("..") else line)
                    continue
                log.write({"command": line})
                words = line.split()
                conn.sendall((reply_to(words, counter[0]) + "\r\n").encode())
                if words and words[0].upper() == "SPEAK":
                    data = []
                if words and words[0].upper() == "QUIT":
                    return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--socket", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    log = Log(args.log)
    if os.path.exists(args.socket):
        os.unlink(args.socket)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(args.socket)
    server.listen(4)
    server.settimeout(0.2)
    counter = [0]
    deadline = time.monotonic() + args.seconds
    while time.monotonic() < deadline:
        try:
            conn, _ = server.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(conn, log, counter), daemon=True).start()
    server.close()
    os.unlink(args.socket)


if __name__ == "__main__":
    main()
