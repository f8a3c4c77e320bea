#!/usr/bin/env python3
"""Serves the web pages on 127.0.0.1 (run.sh web).

Usage: tools/serve_web.py PORT FOLDER

A port that is taken gets one line on standard error naming a free one
instead of a traceback, and exit status 1; Ctrl+C ends the server quietly.
"""
import errno
import functools
import http.server
import socket
import sys

HOST = "127.0.0.1"


def free_port_after(port):
    """The first port above port that can be bound now, or None."""
    for candidate in range(port + 1, min(port + 100, 65536)):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
            try:
                probe.bind((HOST, candidate))
            except OSError:
                continue
            return candidate
    return None


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer((HOST, port), handler)
    except OSError as error:
        if error.errno in (errno.EADDRINUSE, errno.EACCES):
            why = "is in use" if error.errno == errno.EADDRINUSE else "may not be used here"
            other = free_port_after(port)
            hint = f"; try ./run.sh web --port {other}" if other else ""
            print(f"run.sh: port {port} on {HOST} {why}{hint}", file=sys.stderr)
        else:
            print(f"run.sh: cannot serve on {HOST}:{port}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"Serving the pages on http://{HOST}:{port}/ (Ctrl+C stops)", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
