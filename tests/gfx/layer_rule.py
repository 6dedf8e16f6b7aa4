#!/usr/bin/env python3
"""Holds src/gfx and the program to the rule between the layers, as src/gfx/README.md writes it.

  layer_rule.py [--root TOP] [--build DIR]  checks the tree at TOP (the repository by default);
                                            with DIR, a build of it, its generated files too
  layer_rule.py --selftest [--root TOP]     shows that the check fails on copies of the tree,
                                            each broken in one way

Every #include in src/ is followed to the file it names as the compiler finds it: a quoted one
beside the including file first, then in the include directories that the tree's CMake files
give (src/, and the build's own folders when DIR is given). It is judged by the folder that file
lies in, however it is spelt. An include that names no file of the tree is a system header,
judged by the README's `headers` block. Within a folder the files' includes form no circle. The
layers' libraries link, in any CMake file, only the layers their line names and libraries from
outside the tree. Every problem is one line; the status is 1 when there is any.
"""

import argparse
import os
import pathlib
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile

PROGRAM = ("app", "mainwnd", "screens", "motion", "colour", "sprite")
THE_PROGRAMS_INCLUDE = "src/gfx/framework/framework.h"
SOURCES = (".h", ".hpp", ".hh", ".hxx", ".inl", ".ipp", ".cpp", ".cc", ".cxx", ".c")
INCLUDE = re.compile(r"^[ \t]*#[ \t]*include(?:_next)?\b[ \t]*(.*)$", re.MULTILINE)
SPELLING = re.compile(r'"([^"]+)"|<([^>]+)>')

# A CMake file's quoted arguments, bracket comments and line comments.
CMAKE_LEXEMES = re.compile(r'"(?:\\.|[^"\\])*"|#\[(=*)\[.*?\]\1\]|#[^\n]*', re.DOTALL)
CMAKE_COMMAND = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)[ \t]*\(")
CMAKE_ARGUMENT = re.compile(r'"((?:\\.|[^"\\])*)"|[^\s"]+')
CMAKE_VARIABLE = re.compile(r"\$\{([A-Za-z0-9_]+)\}")
CMAKE_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "SYSTEM", "BEFORE", "AFTER", "LINK_PUBLIC",
                  "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES", "debug", "optimized", "general"}
TARGET_MAKERS = {"add_library", "add_executable"}


# The rule as the README writes it.

def read_block(text, name, readme):
    """A ```name block of the README: {first word before the colon: set of the words after}."""
    block = re.search(rf"^```{name}\n(.*?)^```", text, re.MULTILINE | re.DOTALL)
    if not block:
        raise SystemExit(f"{readme}: no ```{name} block")
    lines = {}
    for line in block.group(1).splitlines():
        if line.strip():
            key, _, words = line.partition(":")
            lines[key.strip()] = set(words.split())
    return lines


def read_rule(readme):
    """The layers ({folder: the folders it may use}) and the system headers' owners
    ({start of a header's name: the one folder that may include it})."""
    text = readme.read_text(encoding="utf-8")
    layers = read_block(text, "layers", readme)
    owners = {start: folder for folder, starts in read_block(text, "headers", readme).items()
              for start in starts}
    return layers, owners


def circles(edges):
    """Each circle in a graph {node: set of the nodes it points to}, as a list from a node back
    to it."""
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


def rule_problems(layers):
    problems = []
    for folder, below in sorted(layers.items()):
        for other in sorted(below - layers.keys()):
            problems.append(f"README: {folder} names {other}, which has no line of its own")
    # The arrows must run one way only.
    for cycle in circles(layers):
        problems.append("README: the layers go round in a circle: " + " -> ".join(cycle))
    return problems


def allowed(layers, folder):
    return ", ".join(f"{name}/" for name in sorted(layers[folder] | {folder}))


# Where a file lies.

class Tree:
    """The source tree and, when given, a build of it (whose src/ mirrors the source's)."""

    def __init__(self, top, build):
        self.top = top.resolve()
        self.build = build.resolve() if build else None

    def shown(self, path):
        for base, prefix in ((self.build, "<build>/"), (self.top, "")):
            if base and path.is_relative_to(base):
                return prefix + path.relative_to(base).as_posix()
        return path.as_posix()

    def source_relative(self, path):
        """The path as if in the source tree (a generated file lies where its CMake file does)."""
        if self.build and path.is_relative_to(self.build):
            return path.relative_to(self.build)
        if path.is_relative_to(self.top):
            return path.relative_to(self.top)
        return None

    def owner(self, path):
        """("layer", folder), ("program", folder), ("tree", None) or None outside the tree."""
        rel = self.source_relative(path)
        if rel is None:
            return None
        parts = rel.parts
        if parts[:2] == ("src", "gfx") and len(parts) > 3:
            return ("layer", parts[2])
        if parts[:1] == ("src",) and len(parts) > 2 and parts[1] in PROGRAM:
            return ("program", parts[1])
        return ("tree", None)

    def roots(self):
        """The folders whose files are checked: each layer's and the program's, in the sources
        and in the build."""
        for base in filter(None, (self.top, self.build)):
            for folder in PROGRAM:
                yield base / "src" / folder
            gfx = base / "src" / "gfx"
            if gfx.is_dir():
                yield from (entry for entry in sorted(gfx.iterdir()) if entry.is_dir())

    def cmake_files(self):
        """Every CMakeLists.txt and .cmake file of the sources, none of a build."""
        for folder, dirs, files in os.walk(self.top):
            here = pathlib.Path(folder)
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "node_modules"
                             and not (here / d / "CMakeCache.txt").exists()
                             and (here / d).resolve() != self.build)
            for name in sorted(files):
                if name == "CMakeLists.txt" or name.endswith(".cmake"):
                    yield here / name


# The CMake files, read as far as the rule needs them.

def cmake_commands(path):
    """Each command of a CMake file as (line, name, arguments), comments dropped."""
    text = path.read_text(encoding="utf-8", errors="replace")
    text = CMAKE_LEXEMES.sub(lambda m: m.group(0) if m.group(0).startswith('"')
                             else "\n" * m.group(0).count("\n"), text)
    commands = []
    at = 0
    while (start := CMAKE_COMMAND.search(text, at)):
        depth, end, quoted = 1, start.end(), False
        while end < len(text) and depth:
            ch = text[end]
            if ch == "\\" and quoted:
                end += 1
            elif ch == '"':
                quoted = not quoted
            elif not quoted:
                depth += {"(": 1, ")": -1}.get(ch, 0)
            end += 1
        body = text[start.end():end - 1]
        arguments = [m.group(1) if m.group(1) is not None else m.group(0)
                     for m in CMAKE_ARGUMENT.finditer(body)]
        commands.append((text.count("\n", 0, start.start()) + 1, start.group(1).lower(), arguments))
        at = end
    return commands


class CMakeFile:
    def __init__(self, tree, path):
        self.path = path
        self.commands = cmake_commands(path)
        here = path.parent
        rel = here.relative_to(tree.top)
        self.variables = {
            "PROJECT_SOURCE_DIR": str(tree.top), "CMAKE_SOURCE_DIR": str(tree.top),
            "CMAKE_CURRENT_SOURCE_DIR": str(here), "CMAKE_CURRENT_LIST_DIR": str(here),
        }
        if tree.build:
            self.variables.update({
                "PROJECT_BINARY_DIR": str(tree.build), "CMAKE_BINARY_DIR": str(tree.build),
                "CMAKE_CURRENT_BINARY_DIR": str(tree.build / rel),
            })
        for _, name, arguments in self.commands:
            if name == "set" and arguments:
                self.variables[arguments[0]] = ";".join(arguments[1:])

    def expand(self, argument):
        """The argument's values with the file's variables put in; None where one is unknown."""
        unknown = False

        def value(match):
            nonlocal unknown
            if match.group(1) not in self.variables:
                unknown = True
                return ""
            return self.variables[match.group(1)]

        for _ in range(8):
            expanded = CMAKE_VARIABLE.sub(value, argument)
            if expanded == argument:
                break
            argument = expanded
        return None if unknown else [item for item in argument.split(";") if item]


def target_makers(cmake_files):
    """The names of the commands that define a target named by their first argument: CMake's
    own, and the tree's functions that pass their first parameter to one of those."""
    makers = set(TARGET_MAKERS)
    for cmake in cmake_files:
        function, first = None, None
        for _, name, arguments in cmake.commands:
            if name == "function" and len(arguments) > 1:
                function, first = arguments[0].lower(), "${" + arguments[1] + "}"
            elif name == "endfunction":
                function = None
            elif function and name in TARGET_MAKERS and arguments[:1] == [first]:
                makers.add(function)
    return makers


def read_build(tree):
    """The targets ({name: the CMake file that defines it}), every link line as (file, line,
    target or None for link_libraries, items), and the include directories in the tree."""
    cmake_files = [CMakeFile(tree, path) for path in tree.cmake_files()]
    makers = target_makers(cmake_files)
    targets, links, include_dirs = {}, [], [tree.top / "src"]
    for cmake in cmake_files:
        for line, name, arguments in cmake.commands:
            if name in makers and arguments and "${" not in arguments[0]:
                targets.setdefault(arguments[0], cmake.path)
            elif name == "target_link_libraries" and arguments:
                links.append((cmake, line, arguments[0], arguments[1:]))
            elif name == "link_libraries":
                links.append((cmake, line, None, arguments))
            elif name in ("target_include_directories", "include_directories"):
                listed = arguments[1:] if name.startswith("target") else arguments
                include_dirs += directories(cmake, listed, tree)
    unique = list(dict.fromkeys(include_dirs))
    return targets, links, unique


def directories(cmake, arguments, tree):
    found = []
    for argument in arguments:
        if argument in CMAKE_KEYWORDS:
            continue
        inner = re.fullmatch(r"\$<BUILD_INTERFACE:(.*)>", argument)
        if inner:
            argument = inner.group(1)
        elif argument.startswith("$<"):
            continue
        for value in cmake.expand(argument) or ():
            folder = (cmake.path.parent / value).resolve()
            if tree.source_relative(folder) is not None:
                found.append(folder)
    return found


def target_folder(tree, cmake_path):
    """The layer a target defined in that CMake file belongs to, or None."""
    owner = tree.owner(cmake_path)
    return owner[1] if owner and owner[0] == "layer" else None


def link_problems(tree, layers, targets, links):
    problems = []
    for cmake, line, target, items in links:
        where = f"{tree.shown(cmake.path)}:{line}"
        if target is None:
            # link_libraries() reaches every target made below its file's folder.
            scope = cmake.path.parent
            subjects = [(f"link_libraries for {folder}/", folder) for folder in sorted(layers)
                        if (tree.top / "src" / "gfx" / folder).is_relative_to(scope)]
        elif target in targets and target_folder(tree, targets[target]):
            subjects = [(target, target_folder(tree, targets[target]))]
        else:
            continue
        for subject, folder in subjects:
            for item in link_items(cmake, items):
                problem = link_problem(tree, layers, targets, folder, item)
                if problem:
                    problems.append(f"{where}: {subject} links {item}{problem}")
    return problems


def link_items(cmake, items):
    """The names a link line can mean, its variables put in and generator expressions opened
    (a variable the file does not set names a library from outside)."""
    names = []
    for item in items:
        for value in cmake.expand(item) or ():
            for piece in re.split(r"\$<|>|[,;]", value):
                # A generator expression's parts are split at one colon, a target's namespace
                # (SDL2::SDL2) is not.
                for name in [piece] if "::" in piece else piece.split(":"):
                    if name and name not in CMAKE_KEYWORDS:
                        names.append(name)
    return list(dict.fromkeys(names))


def link_problem(tree, layers, targets, folder, item):
    if item not in targets:
        return None  # a library from outside the tree
    other = target_folder(tree, targets[item])
    if other is None:
        return f", a target of {tree.shown(targets[item])}, which is no layer"
    if other != folder and other not in layers.get(folder, ()):
        return f" ({other}/), but {folder}/ may link only {allowed(layers, folder)}"
    return None


# The includes.

def includes(path):
    """Each include of a file as (line, spelling as written, name, quoted), name None for an
    include through a macro."""
    text = path.read_text(encoding="utf-8", errors="replace")
    found = []
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        spelt = SPELLING.match(match.group(1))
        if spelt:
            quoted = spelt.group(1) is not None
            found.append((line, spelt.group(0), spelt.group(1) or spelt.group(2), quoted))
        else:
            found.append((line, match.group(1).split("//")[0].strip(), None, False))
    return found


def resolve(path, name, quoted, include_dirs):
    """The file the include names, as the compiler finds it, or None for a system header."""
    search = ([path.parent] if quoted else []) + include_dirs
    for folder in search:
        candidate = folder / name
        if candidate.is_file():
            return candidate.resolve()
    return None


def header_owner(name, owners):
    """The folder that alone may include this system header (its name, or any end of its path,
    starting with one of the `headers` block's words), or None."""
    parts = posixpath.normpath(name).split("/")
    for start in range(len(parts)):
        tail = "/".join(parts[start:])
        for word, folder in owners.items():
            if tail.startswith(word):
                return folder
    return None


def include_problem(tree, layers, where, target):
    """What is wrong with a file of `where` (its owner) including the resolved target."""
    kind, folder = where
    there = tree.owner(target)
    if kind == "program":
        if there and there[0] == "program":
            return None
        if tree.source_relative(target).as_posix() == THE_PROGRAMS_INCLUDE:
            return None
        return f"; the program includes only {THE_PROGRAMS_INCLUDE} of the stand-in"
    if there[0] == "program":
        return ", a file of the program; nothing in src/gfx includes the program"
    if there[0] != "layer":
        return ", which lies outside the layers' folders"
    if there[1] != folder and there[1] not in layers.get(folder, ()):
        return f", but {folder}/ may include only {allowed(layers, folder)}"
    return None


def file_problems(tree, layers, owners, path, include_dirs, edges, queue):
    problems = []
    where = tree.owner(path)
    shown = tree.shown(path)
    for line, spelling, name, quoted in includes(path):
        if name is None:
            problems.append(f"{shown}:{line}: includes through a macro ({spelling}), which the "
                            "rule cannot follow")
            continue
        target = resolve(path, name, quoted, include_dirs)
        there = tree.owner(target) if target else None
        if there is None:
            owner = header_owner(target.as_posix() if target else name, owners)
            if owner and where != ("layer", owner):
                problems.append(f"{shown}:{line}: includes {spelling}, a header only {owner}/ may "
                                "include")
            continue
        problem = include_problem(tree, layers, where, target)
        if problem:
            problems.append(f"{shown}:{line}: includes {spelling} ({tree.shown(target)}){problem}")
        if there[0] != "tree":
            queue.append(target)  # whatever its name, what it includes is held to the rule too
        if there == where and where[0] == "layer":
            edges.setdefault(where[1], {}).setdefault(room(tree, path), set()).add(
                room(tree, target))
    return problems


def room(tree, path):
    """A file's name in its layer's folder; a header and its .cpp are one room."""
    return "/".join(tree.source_relative(path).with_suffix("").parts[3:])


def include_problems(tree, layers, owners, include_dirs):
    problems = []
    edges = {}
    queue = [path.resolve() for root in tree.roots() if root.is_dir()
             for path in sorted(root.rglob("*"))
             if path.suffix in SOURCES and "CMakeFiles" not in path.parts]
    seen = set()
    while queue:
        path = queue.pop(0)
        if path not in seen:
            seen.add(path)
            problems += file_problems(tree, layers, owners, path, include_dirs, edges, queue)
    for folder, graph in sorted(edges.items()):
        graph = {source: others - {source} for source, others in graph.items()}
        for cycle in circles(graph):
            problems.append(f"src/gfx/{folder}: its files include each other in a circle: "
                            + " -> ".join(cycle))
    return problems


def check(top, build=None):
    tree = Tree(top, build)
    gfx = tree.top / "src" / "gfx"
    layers, owners = read_rule(gfx / "README.md")
    problems = rule_problems(layers)

    for entry in sorted(gfx.iterdir()):
        if entry.is_dir():
            if entry.name not in layers:
                problems.append(f"src/gfx/{entry.name}: a folder the rule does not name")
        elif entry.name not in ("README.md", "CMakeLists.txt"):
            problems.append(f"src/gfx/{entry.name}: a file outside the layers' folders")

    targets, links, include_dirs = read_build(tree)
    problems += include_problems(tree, layers, owners, include_dirs)
    problems += link_problems(tree, layers, targets, links)
    return problems


# The self-test.

# Each way of breaking the rule: the edits that break a copy of the tree (text added at the end
# of a file, or a line replaced), and what the check must say of it.
BREAKAGES = [
    ("an upward include", [("src/gfx/pixels/surface.h", None, '#include "gfx/framework/types.h"')],
     r'src/gfx/pixels/surface\.h:\d+: includes "gfx/framework/types\.h" '
     r"\(src/gfx/framework/types\.h\), but pixels/ may include only pixels/"),
    ("an upward include by a relative path",
     [("src/gfx/pixels/surface.h", None, '#include "../framework/types.h"')],
     r'src/gfx/pixels/surface\.h:\d+: includes "\.\./framework/types\.h" '
     r"\(src/gfx/framework/types\.h\), but pixels/"),
    ("an upward include in angle brackets",
     [("src/gfx/display/display.h", None, "#include <gfx/framework/types.h>")],
     r"src/gfx/display/display\.h:\d+: includes <gfx/framework/types\.h> "
     r"\(src/gfx/framework/types\.h\), but display/ may include only display/, pixels/"),
    ("an include through a folder a CMake file adds",
     [("src/gfx/pixels/CMakeLists.txt", None,
       "target_include_directories(gfx_pixels PRIVATE ${PROJECT_SOURCE_DIR}/src/gfx)"),
      ("src/gfx/pixels/surface.h", None, '#include "framework/types.h"')],
     r'src/gfx/pixels/surface\.h:\d+: includes "framework/types\.h" '
     r"\(src/gfx/framework/types\.h\), but pixels/"),
    ("the program past framework.h",
     [("src/screens/bubbles.cpp", None, '#include "gfx/pixels/surface.h"')],
     r'src/screens/bubbles\.cpp:\d+: includes "gfx/pixels/surface\.h" '
     r"\(src/gfx/pixels/surface\.h\); "
     r"the program includes only src/gfx/framework/framework\.h"),
    ("the program past framework.h by a relative path",
     [("src/screens/bubbles.cpp", None, '#include "../gfx/pixels/surface.h"')],
     r'src/screens/bubbles\.cpp:\d+: includes "\.\./gfx/pixels/surface\.h" '
     r"\(src/gfx/pixels/surface\.h\); the program includes only"),
    ("the stand-in including the program",
     [("src/gfx/framework/window.cpp", None, '#include "../../mainwnd/screenwnd.h"')],
     r'src/gfx/framework/window\.cpp:\d+: includes "\.\./\.\./mainwnd/screenwnd\.h" '
     r"\(src/mainwnd/screenwnd\.h\), a file of the program"),
    ("SDL outside sdl/", [("src/gfx/display/display.h", None, "#include <SDL.h>")],
     r"src/gfx/display/display\.h:\d+: includes <SDL\.h>, a header only sdl/ may include"),
    ("X in the program", [("src/app/pace.cpp", None, "#include <X11/Xlib.h>")],
     r"src/app/pace\.cpp:\d+: includes <X11/Xlib\.h>, a header only sdl/ may include"),
    ("Wayland outside wayland/", [("src/gfx/sdl/keys.cpp", None, "#include <wayland-client.h>")],
     r"src/gfx/sdl/keys\.cpp:\d+: includes <wayland-client\.h>, a header only wayland/ may"),
    ("an include through a macro", [("src/gfx/box/paint.cpp", None, "#include BOX_HEADER")],
     r"src/gfx/box/paint\.cpp:\d+: includes through a macro \(BOX_HEADER\)"),
    ("a circle in a folder", [("src/gfx/pixels/surface.h", None, '#include "raster.h"')],
     r"src/gfx/pixels: its files include each other in a circle: .*\bsurface\b"),
    ("a link line past the rule",
     [("src/gfx/box/CMakeLists.txt", None, "target_link_libraries(gfx_box PRIVATE gfx_framework)")],
     r"src/gfx/box/CMakeLists\.txt:\d+: gfx_box links gfx_framework \(framework/\), but box/ may "
     r"link only box/, display/, pixels/"),
    ("a layer linking the program",
     [("src/gfx/framework/CMakeLists.txt", None,
       "target_link_libraries(gfx_framework PUBLIC $<$<BOOL:ON>:velloran_program>)")],
     r"src/gfx/framework/CMakeLists\.txt:\d+: gfx_framework links velloran_program, a target of "
     r"src/CMakeLists\.txt, which is no layer"),
    ("layers in a circle", [("src/gfx/README.md", "pixels:", "pixels: framework")],
     r"README: the layers go round in a circle: .*pixels -> framework"),
]


def copy_sources(top, copy):
    """The tree's sources and CMake files, without its builds."""
    def ignored(folder, names):
        here = pathlib.Path(folder)
        inside_src = here.is_relative_to(top / "src")
        return [name for name in names
                if name.startswith(".") or name == "node_modules"
                or (here / name / "CMakeCache.txt").exists()
                or ((here / name).is_file() and not inside_src and name != "CMakeLists.txt"
                    and not name.endswith(".cmake"))]
    shutil.copytree(top, copy, ignore=ignored, dirs_exist_ok=True)


def broken_copy(copy, edits):
    for file, old, new in edits:
        target = copy / file
        text = target.read_text(encoding="utf-8")
        if old is None:
            text += ("" if text.endswith("\n") else "\n") + new + "\n"
        else:
            lines = text.split("\n")
            if old not in lines:
                raise SystemExit(f"selftest: {file} has no line {old!r}")
            lines[lines.index(old)] = new
            text = "\n".join(lines)
        target.write_text(text, encoding="utf-8")


def selftest(top):
    """The check must pass on the tree as it is and fail on each broken copy."""
    if check(top):
        print("selftest: the tree itself breaks the rule; run without --selftest", file=sys.stderr)
        return 1
    failures = 0
    for what, edits, expected in BREAKAGES:
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp) / "tree"
            copy_sources(top.resolve(), copy)
            broken_copy(copy, edits)
            run = subprocess.run([sys.executable, __file__, "--root", str(copy)],
                                 capture_output=True, text=True)
            caught = [line for line in run.stdout.splitlines() if re.search(expected, line)]
            if run.returncode != 1 or not caught:
                print(f"selftest: {what} was not caught (status {run.returncode}):\n{run.stdout}"
                      f"{run.stderr}", file=sys.stderr)
                failures += 1
            else:
                print(f"selftest: {what} caught: {caught[0]}")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[2])
    parser.add_argument("--build", type=pathlib.Path,
                        help="a build of the tree, whose generated files are checked too")
    parser.add_argument("--selftest", action="store_true")
    args = parser.parse_args()
    if args.selftest:
        return selftest(args.root)
    problems = check(args.root, args.build)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
