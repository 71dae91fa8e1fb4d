#!/usr/bin/env python3
"""Checks the include boundaries of the source tree, one line per breach; exits 1 on any.

- Game folders include only the standard library, platform/ and each other: no SDL, GL, Bullet,
  OpenAL, curl, SQLite, JSON or other library headers (app/'s headers neither; its sources may use
  the argument library).
- platform/ never includes a game header.
- No cycle between folders: if a includes b (directly or through others), b never includes a.

Usage: scripts/check_boundaries.py [SOURCE_ROOT]
"""
import os
import re
import sys

GAME = ["core", "mainscreen", "world", "runner", "meta", "online", "localisation", "services"]
EDGE = ["app"]  # main() and the frame loop: the same rule for library headers
LIBRARY_HEADER = re.compile(
    r"^(SDL|GL|GLES\d?|EGL|KHR|AL|bullet|btBullet|Bullet|LinearMath|BulletCollision|BulletDynamics|box2d|"
    r"curl|sqlite3|libpq-fe|postgresql|nlohmann|pugixml|stb|stb_image|ft2build|freetype|hb|harfbuzz|"
    r"fribidi|fontconfig|CLI|cxxopts)([/._-]|$)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root, folder):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in files:
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(base, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    breaches = []
    edges = {}  # folder -> {included folder: first place}
    for folder in GAME + EDGE + ["platform"]:
        for path in sources(root, folder):
            rel = os.path.relpath(path, root)
            for number, kind, name in includes(path):
                where = f"{rel}:{number}"
                top = name.split("/")[0]
                # app/ sources may use the argument library; its headers stay clean like the game's.
                checked = folder in GAME or (folder in EDGE and path.endswith((".h", ".hpp")))
                if checked and LIBRARY_HEADER.match(name):
                    breaches.append(f"{where}: a game file includes the library header <{name}>; put it behind platform/")
                if folder == "platform" and kind == '"' and top in GAME + EDGE:
                    breaches.append(f"{where}: platform/ includes the game header {name}")
                if folder in GAME and kind == '"' and top in GAME and top != folder:
                    edges.setdefault(folder, {}).setdefault(top, where)

    # A cycle through any number of folders: depth-first search over the folder graph.
    state = {}
    stack = []

    def visit(folder):
        state[folder] = "open"
        stack.append(folder)
        for other in sorted(edges.get(folder, {})):
            if state.get(other) == "open":
                cycle = stack[stack.index(other):] + [other]
                hops = ", ".join(f"{a} -> {b} ({edges[a][b]})" for a, b in zip(cycle, cycle[1:]))
                breaches.append(f"folders include each other: {hops}")
            elif other not in state:
                visit(other)
        stack.pop()
        state[folder] = "done"

    for folder in sorted(edges):
        if folder not in state:
            visit(folder)

    for line in breaches:
        print(line)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
