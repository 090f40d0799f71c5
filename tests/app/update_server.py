#!/usr/bin/env python3
"""A stand-in update server for the tests, on 127.0.0.1 only.

usage: update_server.py FOLDER

Binds a free port of the loopback interface, writes it to FOLDER/port, and
answers every GET with the file FOLDER/reply (read anew for each request):
its first line is the status code, or one of these words; the rest is the
body, sent as it stands.

  silent          accept the request and never answer
  endless-line    a status line, then one header line that never ends
  endless-headers a status line, then header lines without end
  drip            a whole reply with that body, one byte every half second
  short           a reply whose Content-Length promises ten bytes more than
                  the body it sends before it closes the connection
 The bytes of each
request as received (request line and headers) are appended to
FOLDER/requests. The server ends by itself after a minute, so a test that
dies cannot leave it behind.
"""
import http.server
import os
import sys
import threading
import time

LIFETIME_SECONDS = 60


class Recorder:
    """Passes reads through and keeps every line read."""

    def __init__(self, stream):
        self.stream = stream
        self.seen = bytearray()

    def readline(self, *args):
        line = self.stream.readline(*args)
        self.seen += line
        return line

    def read(self, *args):
        data = self.stream.read(*args)
        self.seen += data
        return data

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.BaseHTTPRequestHandler):
    folder = "."

    def setup(self):
        super().setup()
        self.rfile = Recorder(self.rfile)

    def do_GET(self):
        with open(os.path.join(self.folder, "requests"), "ab") as log:
            log.write(bytes(self.rfile.seen))
        with open(os.path.join(self.folder, "reply"), "rb") as f:
            head, _, body = f.read().partition(b"\n")
        mode = head.strip()
        if mode == b"silent":
            time.sleep(LIFETIME_SECONDS)
            return
        if mode in (b"endless-line", b"endless-headers", b"drip"):
            self.send_endlessly(mode, body)
            return
        if mode == b"short":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body) + 10))
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
            return
        self.send_response(int(head))
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_endlessly(self, mode, body):
        """Writes until the client gives up or the server's life ends."""
        if mode == b"drip":
            data = (b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body)) + body
            chunks = (data[i:i + 1] for i in range(len(data)))
            pause = 0.5
        elif mode == b"endless-line":
            chunks = iter(lambda: b"X" * 4096, None)
            data, pause = b"HTTP/1.0 200 OK\r\nX-Endless: ", 0.001
            self.wfile.write(data)
        else:
            chunks = iter(lambda: b"X-Endless: more\r\n" * 64, None)
            data, pause = b"HTTP/1.0 200 OK\r\n", 0.001
            self.wfile.write(data)
        ends = time.monotonic() + LIFETIME_SECONDS
        try:
            for chunk in chunks:
                if time.monotonic() > ends:
                    break
                self.wfile.write(chunk)
                self.wfile.flush()
                time.sleep(pause)
        except OSError:
            pass  # the client closed the connection

    def log_message(self, *args):
        pass


def main():
    Handler.folder = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    port_file = os.path.join(Handler.folder, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    threading.Timer(LIFETIME_SECONDS, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
