#!/usr/bin/env python3
"""The HTTP test server of the networking tests, on 127.0.0.1 only.

Python's standard library only. It reads requests itself (not through
http.server) so that it can answer with the exact bytes a client sent, and
answers each route with one way of framing a response body.

    http_server.py [--cert server.pem --key server.key]

It listens on a port the system chooses for plain TCP and, when a
certificate and key are given, on another for TLS, and prints
"plain <port>" and "tls <port>" on lines of their own once both listen.
It runs until it is terminated.

Routes (the path before any "?"):
  /echo             the exact bytes of the request, with Content-Length
  /text             a short text, with Content-Length
  /empty            Content-Length 0
  /chunked          the short text in three chunks
  /chunked-ext      the same chunks, each size line with ";name=value"
  /lower            header names in lower case
  /close-delimited  no length: the body ends when the server closes
  /close            "Connection: close" with Content-Length, then closes
  /stall            reads the request and never answers
  /hang-up          reads the request and closes without an answer
  /endless          a status line and headers without length, then bytes
                    until the client goes (at most 1 GiB)
  /endless-headers  header lines that never end (at most 1 GiB)
  /recorder/count   how many requests were recorded (the recorder's own
                    routes are not recorded)
  /recorder/last    the exact bytes of the last recorded request
  /recorder/parsed  every recorded request (the last 32) as a JSON array of
                    {"method", "path", "headers" (names in lower case),
                    "json" (the parsed JSON body) or "parts" (each multipart
                    part by name: its text, or for a file part
                    {"filename", "content_type", "size"})}
  /recorder/clear   forgets what was recorded
  /v1/chat/completions, /v1/completions, /v1/images/generations,
  /v1/images/edits, /v1/images/variations
                    the web service's stand-in: answers with the recorded
                    reply tests/plugins/openai/replies/<user>.json, <user>
                    the request's "user" member (JSON body or form field);
                    the user "stall" is never answered, "hang-up" has the
                    connection closed without an answer, "huge" gets a reply
                    of 65 MiB, "echo-key" an error quoting the request's
                    "Authorization" header; an unknown user gets 404
A HEAD request, on any path, is answered with the headers /text has and
no body. Any other path answers 404 with a short body. A request that carries
"Connection: close" has the connection closed after its answer.
"""

import argparse
import json
import os
import socket
import socketserver
import ssl
import sys
import threading

TEXT = b"Hello from the test server."
REPLIES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plugins", "openai", "replies")
SERVICE_PATHS = (b"/v1/chat/completions", b"/v1/completions", b"/v1/images/generations", b"/v1/images/edits",
                 b"/v1/images/variations")
MAX_HEAD = 1 << 20
MAX_BODY = 64 << 20
ENDLESS_LIMIT = 1 << 30

_recorded = []
_recorded_lock = threading.Lock()


def record(raw):
    with _recorded_lock:
        _recorded.append(raw)
        del _recorded[:-32]


def parse_request(raw):
    """A recorded request as a JSON-ready dictionary."""
    head, _, body = raw.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    target = lines[0].split(b" ")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        headers[name.strip().lower().decode("latin-1")] = value.strip().decode("latin-1")
    parsed = {"method": target[0].decode("latin-1"),
              "path": target[1].decode("latin-1") if len(target) > 1 else "",
              "headers": headers}
    kind = headers.get("content-type", "")
    if kind.startswith("application/json"):
        try:
            parsed["json"] = json.loads(body.decode("utf-8"))
        except ValueError:
            parsed["json"] = None
    elif kind.startswith("multipart/form-data"):
        boundary = kind.split("boundary=", 1)[1].strip('"').encode("latin-1")
        parts = {}
        for piece in body.split(b"--" + boundary)[1:]:
            if piece.startswith(b"--"):
                break
            part_head, _, content = piece[2:].partition(b"\r\n\r\n")
            content = content[:-2]
            disposition = {}
            content_type = ""
            for line in part_head.split(b"\r\n"):
                name, _, value = line.decode("latin-1").partition(":")
                if name.lower() == "content-disposition":
                    for item in value.split(";")[1:]:
                        key, _, item_value = item.strip().partition("=")
                        disposition[key] = item_value.strip('"')
                elif name.lower() == "content-type":
                    content_type = value.strip()
            if "filename" in disposition:
                parts[disposition.get("name", "")] = {"filename": disposition["filename"],
                                                      "content_type": content_type, "size": len(content)}
            else:
                parts[disposition.get("name", "")] = content.decode("utf-8", "replace")
        parsed["parts"] = parts
    return parsed


def service_user(raw):
    """The "user" member of a request to the service's stand-in."""
    parsed = parse_request(raw)
    if isinstance(parsed.get("json"), dict):
        return str(parsed["json"].get("user", "")), parsed
    return str(parsed.get("parts", {}).get("user", "")), parsed


def service_reply(sock, raw):
    """Answers a request to the service's stand-in; false when it never will."""
    user, parsed = service_user(raw)
    kind = [b"Content-Type: application/json"]
    if user == "stall":
        while sock.recv(65536):
            pass
        return False
    if user == "hang-up":
        return False
    if user == "huge":
        body = b"[" + b"0," * ((65 << 20) // 2) + b"0]"
        sock.sendall(response(body, kind + [b"Content-Length: %d" % len(body)]))
        return True
    if user == "echo-key":
        quoted = parsed["headers"].get("authorization", "")
        body = json.dumps({"error": {"message": "Incorrect API key provided: " + quoted, "type": "invalid_request_error",
                                     "param": None, "code": "invalid_api_key"}}).encode()
        sock.sendall(response(body, kind + [b"Content-Length: %d" % len(body)], b"401 Unauthorized"))
        return True
    name = os.path.join(REPLIES, user + ".json")
    if not user or "/" in user or user.startswith(".") or not os.path.isfile(name):
        sock.sendall(response(b"Not found.", [b"Content-Length: 10"], b"404 Not Found"))
        return True
    with open(name, "rb") as reply:
        body = reply.read()
    sock.sendall(response(body, kind + [b"Content-Length: %d" % len(body)]))
    return True


def read_request(sock, pending):
    """One request's exact bytes and the bytes after it, or (None, b"")."""
    while b"\r\n\r\n" not in pending:
        if len(pending) > MAX_HEAD:
            return None, b""
        data = sock.recv(65536)
        if not data:
            return None, b""
        pending += data
    end = pending.index(b"\r\n\r\n") + 4
    length = 0
    for line in pending[:end].split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            try:
                length = int(value.strip())
            except ValueError:
                return None, b""
    if length < 0 or length > MAX_BODY:
        return None, b""
    while len(pending) < end + length:
        data = sock.recv(65536)
        if not data:
            return None, b""
        pending += data
    return pending[:end + length], pending[end + length:]


def response(body, headers=(), status=b"200 OK"):
    head = b"HTTP/1.1 " + status + b"\r\n"
    for line in headers:
        head += line + b"\r\n"
    return head + b"\r\n" + body


def with_length(body, extra=()):
    return response(body, [b"Content-Type: text/plain", b"Content-Length: %d" % len(body)] + list(extra))


def chunked(extension):
    pieces = [TEXT[:5], TEXT[5:17], TEXT[17:]]
    out = b""
    for piece in pieces:
        out += b"%x" % len(piece) + extension + b"\r\n" + piece + b"\r\n"
    out += b"0" + extension + b"\r\n\r\n"
    return response(out, [b"Content-Type: text/plain", b"Transfer-Encoding: chunked"])


def stream_until_gone(sock, head, block):
    sent = 0
    try:
        sock.sendall(head)
        while sent < ENDLESS_LIMIT:
            sock.sendall(block)
            sent += len(block)
    except OSError:
        pass


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        if self.server.tls is not None:
            try:
                sock = self.server.tls.wrap_socket(sock, server_side=True)
            except (ssl.SSLError, OSError):
                return
        pending = b""
        try:
            while True:
                raw, pending = read_request(sock, pending)
                if raw is None:
                    return
                if not self.answer(sock, raw):
                    return
                if b"\r\nconnection: close\r\n" in raw.split(b"\r\n\r\n", 1)[0].lower() + b"\r\n":
                    return
        except OSError:
            return

    def answer(self, sock, raw):
        """Sends the route's answer; false when the connection ends."""
        target = raw.split(b"\r\n", 1)[0].split(b" ")
        path = target[1].split(b"?", 1)[0] if len(target) > 1 else b""
        if path == b"/recorder/count":
            with _recorded_lock:
                count = len(_recorded)
            sock.sendall(with_length(b"%d" % count))
            return True
        if path == b"/recorder/last":
            with _recorded_lock:
                last = _recorded[-1] if _recorded else b""
            sock.sendall(with_length(last))
            return True
        if path == b"/recorder/parsed":
            with _recorded_lock:
                recorded = list(_recorded)
            sock.sendall(with_length(json.dumps([parse_request(one) for one in recorded]).encode()))
            return True
        if path == b"/recorder/clear":
            with _recorded_lock:
                del _recorded[:]
            sock.sendall(with_length(b""))
            return True
        record(raw)
        if path in SERVICE_PATHS:
            return service_reply(sock, raw)
        if target[0] == b"HEAD":
            sock.sendall(with_length(TEXT)[: -len(TEXT)])
        elif path == b"/echo":
            sock.sendall(with_length(raw))
        elif path == b"/text":
            sock.sendall(with_length(TEXT))
        elif path == b"/empty":
            sock.sendall(with_length(b""))
        elif path == b"/chunked":
            sock.sendall(chunked(b""))
        elif path == b"/chunked-ext":
            sock.sendall(chunked(b";name=value"))
        elif path == b"/lower":
            sock.sendall(response(TEXT, [b"content-type: text/plain", b"content-length:%d" % len(TEXT)]))
        elif path == b"/close-delimited":
            sock.sendall(response(TEXT, [b"Content-Type: text/plain"]))
            return False
        elif path == b"/close":
            sock.sendall(with_length(TEXT, [b"Connection: close"]))
            return False
        elif path == b"/hang-up":
            return False
        elif path == b"/stall":
            # Holds the connection until the client leaves.
            while sock.recv(65536):
                pass
            return False
        elif path == b"/endless":
            stream_until_gone(sock, response(b"", [b"Content-Type: application/octet-stream"]), b"x" * 65536)
            return False
        elif path == b"/endless-headers":
            stream_until_gone(sock, b"HTTP/1.1 200 OK\r\n", b"X-Filler: " + b"y" * 1000 + b"\r\n")
            return False
        else:
            sock.sendall(response(b"Not found.", [b"Content-Length: 10"], b"404 Not Found"))
        return True

    def finish(self):
        try:
            self.request.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, tls):
        self.tls = tls
        super().__init__(("127.0.0.1", 0), Handler)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    servers = [("plain", Server(None))]
    if args.cert and args.key:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        servers.append(("tls", Server(context)))
    for name, server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    for name, server in servers:
        print(name, server.server_address[1])
    sys.stdout.flush()
    threading.Event().wait()


if __name__ == "__main__":
    main()
