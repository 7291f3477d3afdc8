#!/usr/bin/env python3
"""Checks that every #include "..." of the source tree points down the layers.

usage: includecheck.py [--root DIR]

Reads every C++ source and header below DIR (the repository by default),
resolves each quoted include (next to the including file first, then from
the root) and reports every edge against the direction of the layers below,
one line each: the file, the line, the two folders and the include. Exits 0
when there is none, 1 when there are, 2 for a bad call or an unreadable tree.

Includes that name no folder of the tables (system and outside headers
written in quotes) are not checked. A source in a folder that is in no table
is reported too, so a new folder is placed in the layers when it is added.
"""
import os
import re
import sys

# What each top folder may include besides itself; "may include X" also
# allows what X may include. A folder that is not listed yet simply has no
# sources; listing it early costs nothing.
TOP = {
    "platform": [],
    "framework": ["platform"],
    "framework/ui": ["framework"],
    "App/Config": ["framework/ui"],
    "game/core": ["App/Config"],
    "game/systems": ["game/core"],
    "game/views": ["game/systems"],
    "game/guide": ["game/views"],
    "protocol": [],
    "shell": ["framework/ui", "protocol"],  # the game reaches it only through game/app
    "server": ["protocol"],
    "game/app": ["game/guide", "shell"],
    "tools": ["game/systems", "server"],
    "benchmarks": ["game/app", "tests/support"],  # the tests' game boot and doubles
    "tests/support": ["game/views", "server"],  # the screens' fixture starts the game over its screens
    "cmake": ["game/core"],  # the precompiled headers of the layers up to the game's core
}

# The folders inside platform/ and what each may include. Files directly in
# platform/ (Engine.h, the engine's registrations) may include every one.
PLATFORM = {
    "math": [],
    "core": ["math"],
    "text": ["math"],
    "tasks": ["core"],
    "content": ["core", "tasks", "text"],  # text: font assets carry a metric
    "render": ["core", "content", "device"],  # device: the screen a camera draws on
    "ui": ["core", "render", "text", "content"],
    "ui/controls": ["ui", "input"],  # input: pointers, keys and the clipboard
    "audio": ["core", "content"],  # content: clips are loaded assets
    "device": ["core"],
    "input": ["core"],
    "physics": ["core", "content", "render"],  # colliders come from templates; rays from cameras
    "net": ["core", "tasks", "content", "audio"],  # fetched images and clips become assets
    # The window backend draws and feeds everything above: it sits on top.
    "render/sdl": ["render", "ui/controls", "audio", "input", "text", "device"],
}

SOURCE_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def closure(table, name, seen=None):
    """Everything `name` may include, itself included."""
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for dep in table.get(name, []):
        closure(table, dep, seen)
    return seen


def top_folder(path):
    """The top folder of a root-relative path, longest match first; tests/X
    for a test folder; None outside the tables."""
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2:
        inner = top_folder("/".join(parts[1:]))
        if parts[1] == "support":
            return "tests/support"
        if parts[1] == "window":  # the window test drives the game's sample program
            return "tests/game/app"
        return "tests/" + inner if inner is not None else None
    for n in (2, 1):
        candidate = "/".join(parts[:n])
        if len(parts) > n and candidate in TOP:
            return candidate
    return None


def platform_folder(path):
    """The folder inside platform/ of a path below it ("" for its root), or
    None for a folder of platform/ that is in no table."""
    parts = path.split("/")[1:-1]
    if not parts:
        return ""
    for n in (2, 1):
        candidate = "/".join(parts[:n])
        if len(parts) >= n and candidate in PLATFORM:
            return candidate
    return None


def allowed_top(source, target):
    if source.startswith("tests/") and source != "tests/support":
        mirrored = source[len("tests/"):]
        if target in ("tests/support", source):
            return True
        # Client tests may run against the real local server.
        if target == "server":
            return True
        return target in closure(TOP, mirrored)
    return target in closure(TOP, source)


def check_edge(src_path, dst_path):
    """None when the include is allowed, else the two folders."""
    src, dst = top_folder(src_path), top_folder(dst_path)
    if dst is None:
        return None
    if src != dst:
        return None if allowed_top(src, dst) else (src, dst)
    if src == "platform":
        a, b = platform_folder(src_path), platform_folder(dst_path)
        if a is None or b is None or a == "" or a == b:
            return None
        if b == "" or b not in closure(PLATFORM, a):
            return ("platform/" + a, "platform" if b == "" else "platform/" + b)
    return None


def sources(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        if rel == ".":
            dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
        else:
            dirs[:] = [d for d in dirs if not d.startswith(".")]
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield (name if rel == "." else rel + "/" + name)


def resolve(root, src_path, include):
    beside = os.path.normpath(os.path.join(os.path.dirname(src_path), include)).replace(os.sep, "/")
    if not beside.startswith("../") and os.path.isfile(os.path.join(root, beside)):
        return beside
    return os.path.normpath(include).replace(os.sep, "/")


def check(root):
    """The list of problems, as printable lines."""
    problems = []
    for path in sources(root):
        if top_folder(path) is None or (path.startswith("platform/") and platform_folder(path) is None):
            if "/" in path:
                problems.append("%s: its folder is in no layer table (tools/includecheck/includecheck.py)" % path)
            continue
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError as e:
            raise SystemExit("includecheck: cannot read %s: %s" % (path, e.strerror))
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(root, path, m.group(1))
            edge = check_edge(path, target)
            if edge is not None:
                problems.append('%s:%d: %s may not include %s ("%s")' % (path, number, edge[0], edge[1], m.group(1)))
    return problems


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        if arg == "--root" and args:
            root = args.pop(0)
        else:
            sys.stderr.write("usage: includecheck.py [--root DIR]\n")
            return 2
    if not os.path.isdir(root):
        sys.stderr.write("includecheck: %s is not a folder\n" % root)
        return 2
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print("includecheck: %d problem(s) with the layers" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
