#!/usr/bin/env python3
"""A web server that misbehaves on purpose, for the downloader's tests; each
path is one way of misbehaving. Usage: hostile_http.py PORT"""
import gzip
import socket
import socketserver
import sys
import time

PORT = int(sys.argv[1])
BOMB = gzip.compress(b"\0" * (32 * 1024 * 1024), 9)  # 32 MiB once decoded
SMALL_GZIP = gzip.compress("testo compresso, caffè".encode("utf-8"))


class Handler(socketserver.BaseRequestHandler):
    def send(self, data):
        self.request.sendall(data)

    def head(self, status, headers=()):
        lines = [f"HTTP/1.0 {status}"] + list(headers) + ["", ""]
        self.send("\r\n".join(lines).encode())

    def handle(self):
        request = b""
        while b"\r\n\r\n" not in request:
            chunk = self.request.recv(4096)
            if not chunk:
                return
            request += chunk
        path = request.split(b" ")[1].decode()
        try:
            if path == "/endless":
                self.head("200 OK", ["Content-Type: text/plain"])
                while True:
                    self.send(b"x" * 1024)
                    time.sleep(0.001)
            elif path == "/slow":
                self.head("200 OK", ["Content-Type: text/plain", "Content-Length: 1000"])
                while True:
                    self.send(b"x")
                    time.sleep(1)
            elif path == "/bomb":
                self.head("200 OK", ["Content-Encoding: gzip", f"Content-Length: {len(BOMB)}"])
                self.send(BOMB)
            elif path == "/gzip":
                self.head("200 OK", ["Content-Encoding: gzip", f"Content-Length: {len(SMALL_GZIP)}"])
                self.send(SMALL_GZIP)
            elif path == "/loop":
                self.head("302 Found", [f"Location: http://127.0.0.1:{PORT}/loop"])
            elif path == "/to-file":
                self.head("302 Found", ["Location: file:///etc/passwd"])
            elif path == "/to-ftp":
                self.head("302 Found", [f"Location: ftp://127.0.0.1:{PORT}/x"])
            elif path == "/not-http":
                self.send(b"SSH-2.0-OpenSSH_9.2\r\n" + bytes(range(256)) * 64)
            elif path == "/silent":
                time.sleep(30)
            else:
                self.head("404 Not Found")
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


Server(("127.0.0.1", PORT), Handler).serve_forever()
