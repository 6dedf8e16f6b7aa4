#!/usr/bin/env python3
"""The page's server (tools/serve_page.py) on the page's folder: every file that has a .br or .gz
beside it goes out in that encoding when the browser takes it and as itself otherwise, with its
own type; a refused encoding (q=0, however written) is not sent; a compressed file asked for by
name is sent as what it is; a file asked again with its tag is 304; a missing file is 404. On a
folder of its own: a link out of the folder and a folder without index.html are refused, a
path with NUL is 400, a file rewritten at the same size and time stamp is sent anew whether
asked with its tag or its time (the answers HTTP/1.1, for browsers to use the tag), idle
connections are closed after the timeout with no more threads than workers, and a browser that
hangs up mid-answer leaves no traceback.

    serve_test.py SERVE_PAGE_PY PAGE_DIR
"""
import email.utils
import gzip
import http.client
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

server_py, page = sys.argv[1:3]
if not os.path.isfile(os.path.join(page, "velloran.wasm")):
    print(f"skipped: no page at {page} (bash tools/setup.sh web builds it)")
    sys.exit(77)

TYPES = {"index.html": "text/html", "velloran.wasm": "application/wasm",
         "velloran.js": "text/javascript", "manifest.webmanifest": "application/manifest+json",
         "icons/velloran-48.png": "image/png"}
failures = []


def brotli_decode(data):
    return subprocess.run(["brotli", "-d", "-c"], input=data, capture_output=True, check=True).stdout


def fetch(url, accept=None, headers=None):
    headers = dict(headers or {})
    if accept:
        headers["Accept-Encoding"] = accept
    request = urllib.request.Request(url, headers=headers)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.headers, answer.read()


def status_of(base, path):
    """The status a raw request for `path` is answered with (None: closed unanswered)."""
    address = urllib.parse.urlsplit(base)
    connection = http.client.HTTPConnection(address.hostname, address.port, timeout=10)
    try:
        connection.putrequest("GET", path, skip_accept_encoding=True)
        connection.endheaders()
        answer = connection.getresponse()
        return answer.status, answer.read()
    except (http.client.RemoteDisconnected, ConnectionError):
        return None, b""
    finally:
        connection.close()


def answer(base, path, headers):
    """(status, headers, body, HTTP version) of a GET for `path` on a connection of its own."""
    address = urllib.parse.urlsplit(base)
    connection = http.client.HTTPConnection(address.hostname, address.port, timeout=10)
    try:
        connection.request("GET", path, headers=headers)
        got = connection.getresponse()
        return got.status, got.headers, got.read(), got.version
    finally:
        connection.close()


def start(folder, *options):
    child = subprocess.Popen([sys.executable, server_py, "--port", "0", "--quiet", *options,
                              folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return child, child.stdout.readline().strip()


def check_encodings(base):
    cases = [  # (Accept-Encoding, the encodings expected in turn: the first the file has beside)
        ("gzip, deflate, br", "br gzip"), ("gzip", "gzip"), ("br;q=0, gzip", "gzip"), ("", ""),
        ("identity", ""), ("BR;Q=0", ""), ("Br;level=1;Q=0.5, GZIP;q=0.9", "gzip br"),
        ("*", "br gzip"), ("*;q=0", "")]
    suffix = {"br": ".br", "gzip": ".gz"}
    for name, kind in TYPES.items():
        plain = open(os.path.join(page, name), "rb").read()
        for accept, wanted in cases:
            want = next((w for w in wanted.split()
                         if os.path.isfile(os.path.join(page, name + suffix[w]))), None)
            headers, body = fetch(base + name, accept)
            got = headers.get("Content-Encoding")
            decoded = {"br": brotli_decode, "gzip": gzip.decompress}.get(got, lambda b: b)(body)
            problems = []
            if got != want:
                problems.append(f"sent as {got}, not {want}")
            if decoded != plain:
                problems.append("a body that is not the file")
            if not headers.get("Content-Type", "").startswith(kind):
                problems.append(f"typed {headers.get('Content-Type')}")
            if "Accept-Encoding" not in headers.get("Vary", ""):
                problems.append("no Vary: Accept-Encoding")
            if problems:
                failures.append(f"{name} with Accept-Encoding '{accept}': " + ", ".join(problems))
    _, root = fetch(base, "gzip")
    if gzip.decompress(root) != open(os.path.join(page, "index.html"), "rb").read():
        failures.append("/ is not index.html")
    # The compressed file asked for by name: its own bytes, typed as what they are.
    headers, body = fetch(base + "velloran.wasm.br", "br")
    if (headers.get("Content-Type") != "application/x-brotli" or "Content-Encoding" in headers
            or body != open(os.path.join(page, "velloran.wasm.br"), "rb").read()):
        failures.append(f"velloran.wasm.br went out as {headers.get('Content-Type')} "
                        f"encoded {headers.get('Content-Encoding')}")
    headers, _ = fetch(base + "page.js", "br")
    try:
        fetch(base + "page.js", "br", {"If-None-Match": headers.get("ETag", "")})
        failures.append("page.js asked again with its tag was sent whole")
    except urllib.error.HTTPError as e:
        if e.code != 304:
            failures.append(f"page.js asked again with its tag was answered {e.code}")
    if status_of(base, "/no-such-file.js")[0] != 404:
        failures.append("a missing file was not 404")


def check_revalidation(base, folder):
    """A build written over the last one within the same instant, at the same size, is sent anew
    however the browser asks; an unchanged file is 304 however it asks."""
    path = os.path.join(folder, "build.txt")

    def write(text, mtime_ns):
        with open(path, "wb") as f:
            f.write(text)
        os.utime(path, ns=(mtime_ns, mtime_ns))

    now = time.time_ns()
    write(b"build 1\n", now)
    _, first, _, version = answer(base, "/build.txt", {})
    if version != 11:
        failures.append(f"answered as HTTP/{version / 10}: Chromium then ignores the tag")
    if "Last-Modified" in first:
        failures.append("a file written just now went out with a time stamp")
    write(b"build 2\n", now)
    second = email.utils.formatdate(now / 1e9, usegmt=True)
    steps = [("build 2 asked with build 1's tag", {"If-None-Match": first.get("ETag")}, 200),
             (f"build 2 asked as of {second}", {"If-Modified-Since": second}, 200)]
    for what, headers, want in steps:
        status, _, body, _ = answer(base, "/build.txt", headers)
        if status != want or body != b"build 2\n":
            failures.append(f"{what} was answered {status} with {body!r}")
    settled = now - 10 * 10**9
    os.utime(path, ns=(settled, settled))
    _, last, _, _ = answer(base, "/build.txt", {})
    if "Last-Modified" not in last:
        failures.append("a file left alone for 10 s went out without a time stamp")
    for key, value in (("If-None-Match", last.get("ETag")),
                       ("If-Modified-Since", last.get("Last-Modified"))):
        status, _, body, _ = answer(base, "/build.txt", {key: value or ""})
        if status != 304 or body:
            failures.append(f"an unchanged file asked with {key} was answered {status}")


def open_idle(base, count):
    address = urllib.parse.urlsplit(base)
    idle = []
    for _ in range(count):
        s = socket.create_connection((address.hostname, address.port), timeout=30)
        s.sendall(b"GET / HTTP/1.1\r\nHost")  # and no more
        idle.append(s)
    return idle


def hang_up_mid_answer(base):
    address = urllib.parse.urlsplit(base)
    s = socket.create_connection((address.hostname, address.port), timeout=10)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.sendall(b"GET /large.bin HTTP/1.1\r\nHost: here\r\n\r\n")
    s.recv(16)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))  # a reset
    s.close()


def check_own_folder():
    with tempfile.TemporaryDirectory() as work:
        folder, outside = os.path.join(work, "page"), os.path.join(work, "outside")
        for d in (folder, outside, os.path.join(folder, "sub")):
            os.makedirs(d)
        for path, text in ((os.path.join(outside, "secret.txt"), b"not the page's\n"),
                           (os.path.join(folder, "index.html"), b"<p>here</p>\n"),
                           (os.path.join(folder, "sub", "a.txt"), b"a\n"),
                           (os.path.join(folder, "large.bin"), bytes(8 << 20))):
            with open(path, "wb") as f:
                f.write(text)
        os.symlink(outside, os.path.join(folder, "out"))
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(folder, "secret.txt"))
        os.symlink("sub/a.txt", os.path.join(folder, "b.txt"))
        workers = 8
        child, base = start(folder, "--timeout", "0.5", "--workers", str(workers))
        try:
            for path, want in (("/out/secret.txt", 403), ("/secret.txt", 403), ("/out/", 403),
                               ("/sub/", 404), ("/sub", 301), ("/b.txt", 200), ("/a%00b", 400),
                               ("/%00", 400), ("/%ff", 400), ("/", 200)):
                got, body = status_of(base, path)
                if got != want or (want != 200 and b"not the page's" in body):
                    failures.append(f"{path} was answered {got}, not {want}")
            check_revalidation(base, folder)
            idle = open_idle(base, 50)
            time.sleep(0.2)
            threads = len(os.listdir(f"/proc/{child.pid}/task"))
            if threads > workers + 1:
                failures.append(f"50 idle connections took {threads} threads ({workers} workers)")
            still_open = 0
            until = time.monotonic() + 20  # 50 / workers rounds of the timeout, and to spare
            for s in idle:
                s.settimeout(max(0.1, until - time.monotonic()))
                try:
                    if s.recv(1):
                        still_open += 1  # answered: it never sent its request whole
                except socket.timeout:
                    still_open += 1
                s.close()
            if still_open:
                failures.append(f"{still_open} of 50 idle connections were not closed")
            hang_up_mid_answer(base)
            if status_of(base, "/")[0] != 200:
                failures.append("the server does not answer after the idle connections")
        finally:
            child.terminate()
            _, said = child.communicate(timeout=10)
        if said.strip():
            failures.append(f"the server said, with --quiet:\n{said.strip()}")


child, base = start(page)
try:
    check_encodings(base)
finally:
    child.kill()
    child.wait()
check_own_folder()

for f in failures:
    print("FAILED:", f)
print(f"{len(TYPES)} files in 9 ways each, and the server's own folder: "
      f"{'all as expected' if not failures else 'see above'}")
sys.exit(1 if failures else 0)
