#!/usr/bin/env python3
"""A small speech server for the desktop tests: it speaks the speech-dispatcher protocol (SSIP)
on a private Unix socket, answers every command as the real server does and writes what it was
asked to do to a log, one JSON object a line: {"command": "..."} for each command, {"speak":
"text", "id": N, "priority": "..."} for each message (a typed character is "char X"). Like the
real server it "speaks" each message for a while (50 ms a character) and treats priorities as
it does: a message at the text priority stops the text being spoken and drops the texts
queued; one at the message priority waits for the messages before it but stops a text; CANCEL
stops and drops everything. Each message's fate is logged as {"ended"|"stopped"|"dropped": N}.
A client that asks for notifications (SET self NOTIFICATION end|cancel|all on) gets the events
the real server sends: 701 BEGIN, 702 END and 703 CANCELED (for a message stopped or dropped).
It stops by itself after --seconds."""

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


class Client:
    """One connection: its socket, written by one thread at a time, and the events it asked for."""

    EVENTS = {"begin": (701, "BEGIN"), "ended": (702, "END"), "stopped": (703, "CANCELED"),
              "dropped": (703, "CANCELED")}
    NOTIFICATIONS = {"begin": "begin", "ended": "end", "stopped": "cancel", "dropped": "cancel"}

    def __init__(self, conn, client_id):
        self.conn = conn
        self.client_id = client_id
        self.lock = threading.Lock()
        self.notify = set()

    def send(self, text):
        with self.lock:
            try:
                self.conn.sendall(text.encode())
            except OSError:
                pass

    def event(self, message_id, what):
        if self.NOTIFICATIONS[what] in self.notify:
            code, word = self.EVENTS[what]
            self.send(f"{code}-{message_id}\r\n{code}-{self.client_id}\r\n{code} {word}\r\n")


class Speaker:
    """What the server is saying and what is queued, as the real server orders it."""

    def __init__(self, log):
        self.log = log
        self.lock = threading.Lock()
        self.queue = []  # (id, priority, seconds)
        self.current = None  # (id, priority, end time)
        self.clients = {}  # message id: the client that sent it
        threading.Thread(target=self.run, daemon=True).start()

    def fate(self, message_id, what):
        self.log.write({what: message_id})
        client = self.clients.pop(message_id, None) if what != "begin" else self.clients.get(message_id)
        if client is not None:
            client.event(message_id, what)

    def add(self, message_id, priority, text, client):
        with self.lock:
            self.clients[message_id] = client
        with self.lock:
            if priority in ("text", "message"):
                # Both stop a text being spoken and drop the texts waiting.
                if self.current is not None and self.current[1] == "text":
                    self.fate(self.current[0], "stopped")
                    self.current = None
                for queued in [q for q in self.queue if q[1] == "text"]:
                    self.fate(queued[0], "dropped")
                    self.queue.remove(queued)
            self.queue.append((message_id, priority, max(0.2, 0.05 * len(text))))

    def cancel(self):
        with self.lock:
            if self.current is not None:
                self.fate(self.current[0], "stopped")
                self.current = None
            for queued in self.queue:
                self.fate(queued[0], "dropped")
            self.queue = []

    def run(self):
        while True:
            time.sleep(0.01)
            with self.lock:
                now = time.monotonic()
                if self.current is not None and now >= self.current[2]:
                    self.fate(self.current[0], "ended")
                    self.current = None
                if self.current is None and self.queue:
                    message_id, priority, seconds = self.queue.pop(0)
                    self.current = (message_id, priority, now + seconds)
                    client = self.clients.get(message_id)
                    if client is not None:
                        client.event(message_id, "begin")


def reply_to(words, next_id):
    verb = words[0].upper() if words else ""
    if verb == "SET" and len(words) >= 3:
        return REPLIES.get(("SET", words[2].upper()), "200 OK")
    if verb == "SPEAK":
        return "230 OK RECEIVING DATA"
    if verb == "CHAR":
        return f"225-{next_id}\r\n225 OK MESSAGE QUEUED"
    if verb in ("STOP", "CANCEL"):
        return "210 OK CANCELED" if verb == "CANCEL" else "210 OK STOPPED"
    if verb == "QUIT":
        return "231 HAPPY HACKING"
    if verb == "HISTORY" and len(words) >= 3 and words[2].upper() == "CLIENT_ID":
        return f"245-{next_id}\r\n245 OK CLIENT ID SENT"
    return "300 ERR UNKNOWN COMMAND"


def serve(conn, log, counter, speaker, client_id):
    client = Client(conn, client_id)
    buffer = b""
    data = None  # the lines of a message being received
    priority = "text"  # the protocol's default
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
                        text = "\n".join(data)
                        log.write({"speak": text, "id": counter[0], "priority": priority})
                        # The id first: the client learns of the message before its events.
                        message_id = counter[0]
                        client.send(f"225-{message_id}\r\n225 OK MESSAGE QUEUED\r\n")
                        speaker.add(message_id, priority, text, client)
                        data = None
                    else:
                        data.append(line[1:] if line.startswith("..") else line)
                    continue
                log.write({"command": line})
                words = line.split()
                verb = words[0].upper() if words else ""
                if verb == "SET" and len(words) >= 4 and words[2].upper() == "PRIORITY":
                    priority = words[3].lower()
                elif verb == "CHAR" and len(words) >= 2:
                    counter[0] += 1
                    text = "char " + " ".join(words[1:])
                    log.write({"speak": text, "id": counter[0], "priority": priority})
                elif verb in ("CANCEL", "STOP"):
                    speaker.cancel()
                elif verb == "SET" and len(words) >= 5 and words[2].upper() == "NOTIFICATION":
                    kinds = ["begin", "end", "cancel", "pause", "resume", "index_marks"]
                    chosen = kinds if words[3].lower() == "all" else [words[3].lower()]
                    if words[4].lower() == "on":
                        client.notify.update(chosen)
                    else:
                        client.notify.difference_update(chosen)
                client.send(reply_to(words, counter[0]) + "\r\n")
                if verb == "CHAR" and len(words) >= 2:
                    speaker.add(counter[0], priority, text, client)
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
    clients = 0
    speaker = Speaker(log)
    deadline = time.monotonic() + args.seconds
    while time.monotonic() < deadline:
        try:
            conn, _ = server.accept()
        except socket.timeout:
            continue
        clients += 1
        threading.Thread(target=serve, args=(conn, log, counter, speaker, clients),
                         daemon=True).start()
    server.close()
    os.unlink(args.socket)


if __name__ == "__main__":
    main()
