#!/usr/bin/env python3
"""Serves the page's folder (build-web/web/) over HTTP on the loopback.

Each file goes out as the .br or .gz written beside it when the browser accepts that encoding,
and as itself otherwise; the answer names the file's own type and varies by Accept-Encoding.
Only files inside the folder are served (a link that leads out of it is refused), a folder only
as its index.html, never as a listing. A connection that sends nothing for --timeout seconds is
closed, and at most --workers connections are served at once (the rest wait to be taken).
Each answer is HTTP/1.1 and tags the bytes it sends, so that a browser asks again with the tag
and a file rewritten within the same second is sent anew; a time stamp goes only with a file
whose second is over. The first line printed is the page's address (with --port 0 the system
picks the port).

    python3 tools/serve_page.py [--port 8000] [--bind 127.0.0.1] [--timeout 10] [--workers 32]
                                [--quiet] DIRECTORY
"""
import argparse
import email.utils
import hashlib
import http.server
import io
import os
import posixpath
import sys
import threading
import time
import urllib.parse

# Beside the file, in the order they are preferred when the browser takes both alike.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# Other names the browser may give an encoding we have.
ALIASES = {"x-gzip": "gzip"}
# A file's time stamp has whole seconds on the wire: it names one version only once the file has
# been left alone this long (a second, and room for the file system's coarser clock).
SETTLED_SECONDS = 2.0


def weights(header):
    """The q of each coding an Accept-Encoding header names (lower case; "*" for the rest).

    Names and parameters are case-insensitive and q may come anywhere among the parameters; a
    q that is not a number from 0 to 1 leaves its coding out."""
    taken = {}
    for part in (header or "").split(","):
        name, *params = [p.strip() for p in part.split(";")]
        name = ALIASES.get(name.lower(), name.lower())
        if not name:
            continue
        q = 1.0
        for param in params:
            key, _, value = param.partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value.strip())
                except ValueError:
                    q = -1.0
        if 0.0 <= q <= 1.0:
            taken[name] = max(q, taken.get(name, 0.0))
    return taken


def chosen_encoding(header, available):
    """Which of `available` (our names, in order of preference) to send, or None for the file
    itself: the one the browser weighs highest, ours first where it weighs them alike. No header
    at all, or none we have that is not refused, takes the file itself."""
    if header is None:
        return None
    taken = weights(header)
    rest = taken.get("*", 0.0)
    q, best = max([(taken.get(name, rest), name) for name in available], key=lambda c: c[0],
                  default=(0.0, None))
    # The file itself is the last choice, unless the browser weighs it above the rest by name.
    return best if q > 0 and q >= taken.get("identity", 0.0) else None


def inside(root, path):
    return path == root or path.startswith(root + os.sep)


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Chromium asks again with the ETag only after an HTTP/1.1 answer; after a 1.0 one it sends
    # the time stamp alone.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".html": "text/html; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".png": "image/png",
        # Asked for by name, a compressed file is sent as the file it is.
        ".br": "application/x-brotli",
        ".gz": "application/gzip",
    }

    def setup(self):
        self.timeout = self.server.idle_timeout
        super().setup()

    def resolved(self, url_path):
        """The real path of the file or folder `url_path` names inside the folder; None for a
        path that cannot name one (400 sent), "" for one outside the folder (403 sent)."""
        try:
            name = urllib.parse.unquote(url_path, errors="strict")
        except UnicodeDecodeError:
            name = "\0"
        if not name.startswith("/") or "\0" in name:
            self.send_error(400, "Bad path")
            return None
        root = self.server.root
        path = os.path.realpath(os.path.join(root, posixpath.normpath(name).lstrip("/")))
        if not inside(root, path):
            self.send_error(403, "Outside the page's folder")
            return ""
        return path

    def send_head(self):
        url_path = urllib.parse.urlsplit(self.path).path
        path = self.resolved(url_path)
        if not path:
            return None
        if os.path.isdir(path):
            if not url_path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", url_path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        beside = {}
        for name, suffix in ENCODINGS:
            packed = os.path.realpath(path + suffix)
            if inside(self.server.root, packed) and os.path.isfile(packed):
                beside[name] = packed
        encoding = chosen_encoding(self.headers.get("Accept-Encoding"), list(beside))
        return self.send_file(beside.get(encoding, path), self.guess_type(path), encoding)

    def send_file(self, path, content_type, encoding):
        with open(path, "rb") as f:
            body = f.read()
            modified = os.fstat(f.fileno()).st_mtime
        # The tag is the bytes that are sent: no two versions share one, however close in time.
        tag = f'"{hashlib.blake2b(body, digest_size=16).hexdigest()}"'
        settled = time.time() - modified >= SETTLED_SECONDS
        fresh = self.not_modified(tag, modified if settled else None)
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", content_type)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if not fresh:
            self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        if settled:
            self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        # Asked again on every load (an unchanged file costs a 304); the service worker
        # keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return None if fresh else io.BytesIO(body)

    def not_modified(self, tag, mtime):
        """Whether the browser's copy is the file as it is: by its tag, or else by a time stamp
        (`mtime`, None for a file too young to be told apart by one)."""
        match = self.headers.get("If-None-Match")
        if match is not None:
            tags = [t.strip().removeprefix("W/") for t in match.split(",")]
            return "*" in tags or tag in tags
        since = self.headers.get("If-Modified-Since")
        if since is None or mtime is None:
            return False
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False

    def log_error(self, format, *args):
        # A connection kept open for the next request and left idle is closed: no error of ours.
        if not format.startswith("Request timed out"):
            super().log_error(format, *args)

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


class PageServer(http.server.ThreadingHTTPServer):
    """One thread a connection, at most `workers` at once; the connections beyond wait in the
    listen queue until one ends."""
    request_queue_size = 128

    def __init__(self, address, root, idle_timeout, workers, quiet):
        self.root = root
        self.idle_timeout = idle_timeout
        self.quiet = quiet
        self.free_workers = threading.BoundedSemaphore(workers)
        super().__init__(address, PageHandler)

    def get_request(self):
        self.free_workers.acquire()
        try:
            return super().get_request()
        except BaseException:
            self.free_workers.release()
            raise

    # Every connection taken is shut down exactly once, served or not.
    def shutdown_request(self, request):
        try:
            super().shutdown_request(request)
        finally:
            self.free_workers.release()

    def handle_error(self, request, client_address):
        # A browser that goes away mid-answer (a reload, a closed tab) is no fault of ours.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--timeout", type=float, default=10.0,
                        help="seconds a connection may send nothing before it is closed")
    parser.add_argument("--workers", type=int, default=32,
                        help="connections served at once")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    options = parser.parse_args()
    if options.timeout <= 0 or options.workers < 1:
        parser.error("--timeout must be above 0 and --workers at least 1")
    root = os.path.realpath(options.directory)
    server = PageServer((options.bind, options.port), root, options.timeout, options.workers,
                        options.quiet)
    print(f"http://{options.bind}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
