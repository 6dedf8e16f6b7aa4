#!/usr/bin/env python3
"""The page's server (tools/serve_page.py) on the page's folder: every file that has a .br or .gz
beside it goes out in that encoding when the browser takes it and as itself otherwise, with its
own type; a refused encoding (q=0) is not sent; a missing file is 404.

    serve_test.py SERVE_PAGE_PY PAGE_DIR
"""
import gzip
import os
import subprocess
import sys
import urllib.error
import urllib.request

server_py, page = sys.argv[1:3]
if not os.path.isfile(os.path.join(page, "velloran.wasm")):
    print(f"skipped: no page at {page} (bash tools/setup.sh web builds it)")
    sys.exit(77)

TYPES = {"index.html": "text/html", "velloran.wasm": "application/wasm",
         "velloran.js": "text/javascript", "manifest.webmanifest": "application/manifest+json",
         "icons/velloran-48.png": "image/png"}


def brotli_decode(data):
    return subprocess.run(["brotli", "-d", "-c"], input=data, capture_output=True, check=True).stdout


def fetch(url, accept):
    request = urllib.request.Request(url, headers={"Accept-Encoding": accept} if accept else {})
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.headers, answer.read()


child = subprocess.Popen([sys.executable, server_py, "--port", "0", "--quiet", page],
                         stdout=subprocess.PIPE, text=True)
failures = []
try:
    base = child.stdout.readline().strip()
    cases = [  # (Accept-Encoding, the encoding expected where a file has it beside)
        ("gzip, deflate, br", "br"), ("gzip", "gzip"), ("br;q=0, gzip", "gzip"), ("", None),
        ("identity", None)]
    for name, kind in TYPES.items():
        plain = open(os.path.join(page, name), "rb").read()
        for accept, want in cases:
            beside = {"br": ".br", "gzip": ".gz"}.get(want)
            if beside and not os.path.isfile(os.path.join(page, name + beside)):
                want = None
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
    try:
        fetch(base + "no-such-file.js", "")
        failures.append("a missing file was answered")
    except urllib.error.HTTPError as e:
        if e.code != 404:
            failures.append(f"a missing file was answered {e.code}")
finally:
    child.kill()
    child.wait()

for f in failures:
    print("FAILED:", f)
print(f"{len(TYPES)} files in {5} ways each: {'all as expected' if not failures else 'see above'}")
sys.exit(1 if failures else 0)
