#!/usr/bin/env python3
"""Holds src/gfx to the rule between its layers, as src/gfx/README.md writes it.

  layer_rule.py [--root TOP]             checks the tree at TOP (the repository by default)
  layer_rule.py --selftest [--root TOP]  shows that the check fails on a copy of the tree with a
                                          wrong include, a circle, and a program include added

Each folder of src/gfx may include its own headers and those of the folders its line in the
README's `layers` block names. SDL and X are included only in sdl/, emscripten only in web/,
nothing in src/gfx includes the program, and the program includes only framework/framework.h.
Within a folder, the files' includes form no circle. Every problem is one line; the status is 1
when there is any.
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

PROGRAM = ("app", "mainwnd", "screens", "motion", "colour", "sprite")
# Headers that only one folder may include, by the start of their name.
OWNED_HEADERS = {
    "SDL": "sdl", "SDL2/": "sdl", "X11/": "sdl", "xcb/": "sdl",
    "emscripten": "web",
}
SOURCES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def read_rule(readme):
    """The `layers` block: {folder: set of the folders it may include}."""
    text = readme.read_text(encoding="utf-8")
    block = re.search(r"^```layers\n(.*?)^```", text, re.MULTILINE | re.DOTALL)
    if not block:
        raise SystemExit(f"{readme}: no ```layers block")
    rule = {}
    for line in block.group(1).splitlines():
        if not line.strip():
            continue
        name, _, below = line.partition(":")
        rule[name.strip()] = set(below.split())
    return rule


def circles(edges):
    """Each circle in a graph {node: set of the nodes it points to}, as a list from a node back to it."""
    found = []
    state = {}

    def visit(node, path):
        state[node] = "open"
        for other in sorted(edges.get(node, ())):
            if state.get(other) == "open":
                found.append(path[path.index(other):] + [other])
            elif other not in state:
                visit(other, path + [other])
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    return found


def rule_problems(rule):
    problems = []
    for folder, below in sorted(rule.items()):
        for other in sorted(below - rule.keys()):
            problems.append(f"README: {folder} names {other}, which has no line of its own")
    # The arrows must run one way only.
    for cycle in circles(rule):
        problems.append("README: the layers go round in a circle: " + " -> ".join(cycle))
    return problems


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def room_circles(folder, files, top):
    """Circles between the files of one folder (a header and its .cpp are one room)."""
    edges = {}
    for path in files:
        room = path.stem
        for kind, name in includes(path):
            parts = name.split("/")
            if kind == '"' and len(parts) == 3 and parts[:2] == ["gfx", folder]:
                other = pathlib.Path(parts[2]).stem
                if other != room:
                    edges.setdefault(room, set()).add(other)
    return [f"src/gfx/{folder}: its files include each other in a circle: " + " -> ".join(cycle)
            for cycle in circles(edges)]


def check(top):
    gfx = top / "src" / "gfx"
    rule = read_rule(gfx / "README.md")
    problems = rule_problems(rule)

    for entry in sorted(gfx.iterdir()):
        if entry.is_dir():
            if entry.name not in rule:
                problems.append(f"src/gfx/{entry.name}: a folder the rule does not name")
        elif entry.name not in ("README.md", "CMakeLists.txt"):
            problems.append(f"src/gfx/{entry.name}: a file outside the layers' folders")

    for folder in sorted(rule):
        files = sorted(p for p in (gfx / folder).rglob("*") if p.suffix in SOURCES)
        for path in files:
            where = path.relative_to(top)
            for kind, name in includes(path):
                if kind == '"':
                    parts = name.split("/")
                    if parts[0] == "gfx" and len(parts) >= 3:
                        other = parts[1]
                        if other != folder and other not in rule[folder]:
                            problems.append(f"{where}: includes {name}, but {folder} may include "
                                            f"only {', '.join(sorted(rule[folder])) or 'itself'}")
                    elif parts[0] in PROGRAM:
                        problems.append(f"{where}: includes the program's {name}")
                else:
                    for start, owner in OWNED_HEADERS.items():
                        if name.startswith(start) and folder != owner:
                            problems.append(f"{where}: includes <{name}>, which only {owner}/ may")
        problems += room_circles(folder, files, top)

    for folder in PROGRAM:
        for path in sorted((top / "src" / folder).rglob("*")):
            if path.suffix not in SOURCES:
                continue
            for kind, name in includes(path):
                if kind == '"' and name.startswith("gfx/") and name != "gfx/framework/framework.h":
                    problems.append(f"{path.relative_to(top)}: includes {name}; the program "
                                    "includes only gfx/framework/framework.h")
    return problems


def selftest(top):
    """The check must pass on the tree as it is and fail on each broken copy."""
    if check(top):
        print("selftest: the tree itself breaks the rule; run without --selftest", file=sys.stderr)
        return 1
    breakages = {
        "an upward include": ("src/gfx/pixels/surface.h", '#include "gfx/framework/types.h"\n',
                              "src/gfx/pixels/surface.h: includes gfx/framework/types.h"),
        "SDL outside sdl/": ("src/gfx/display/display.h", "#include <SDL.h>\n",
                             "includes <SDL.h>, which only sdl/ may"),
        "a circle in a folder": ("src/gfx/pixels/surface.h", '#include "gfx/pixels/raster.h"\n',
                                 "src/gfx/pixels: its files include each other in a circle"),
        "the program past framework.h": ("src/screens/bubbles.cpp",
                                         '#include "gfx/pixels/surface.h"\n',
                                         "src/screens/bubbles.cpp: includes gfx/pixels/surface.h"),
    }
    failures = 0
    for what, (file, line, expected) in breakages.items():
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp)
            for part in ("src",):
                shutil.copytree(top / part, copy / part)
            target = copy / file
            target.write_text(line + target.read_text(encoding="utf-8"), encoding="utf-8")
            run = subprocess.run([sys.executable, __file__, "--root", str(copy)],
                                 capture_output=True, text=True)
            if run.returncode != 1 or expected not in run.stdout:
                print(f"selftest: {what} was not caught (status {run.returncode}):\n{run.stdout}",
                      file=sys.stderr)
                failures += 1
            else:
                print(f"selftest: {what} caught: {run.stdout.splitlines()[0]}")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[2])
    parser.add_argument("--selftest", action="store_true")
    args = parser.parse_args()
    if args.selftest:
        return selftest(args.root)
    problems = check(args.root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
