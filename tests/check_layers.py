#!/usr/bin/env python3
"""The game's include graph runs only downward:

    kit  <-  core  <-  field, music, analysis  <-  shell  <-  main.cpp

A file may include its own floor and the floors below it; the rooms of one
floor (field, music, analysis) may use each other only one way; and no two
files need each other, directly or round a longer loop (a header and its
.cpp count as one file). The game's rooms and the kit's shared code
(kit/sdl, kit/common) hold no test for a platform (#if on _WIN32, __EMSCRIPTEN__,
__linux__ ...): what differs by platform lives in the kit's platform
folders. Inside the kit the same holds one level down: the shared rules
(kit/common, with kit.h and platform.h) at the bottom, the two backends
(kit/headless, and kit/sdl with its input/) on them, the shared platform
code (kit/posix, kit/desktop) above, and the platforms (kit/linux,
kit/win, kit/web) on top. The page's files (its scripts, index.html, the
service worker, the manifest) all live in kit/web, and every script there is
on the page's one list (kit/web/page_scripts.txt), which names no missing
file. Every build makes the game's library through sonabel_game_library
(cmake/sources.cmake), which gives it the game's own arithmetic, and none
picks the game's rooms by itself. Prints every breach and exits 1 when
there is one.

    python3 tests/check_layers.py [src]
"""
import os
import re
import sys

FLOORS = {"kit": 0, "core": 1, "field": 2, "music": 2, "analysis": 2, "shell": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
PLATFORM_TEST = re.compile(
    r"^\s*#\s*(?:if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__MINGW32__|_MSC_VER|__EMSCRIPTEN__|"
    r"__linux__|__unix__|__APPLE__|__ANDROID__)\b", re.M)


# The kit's own rooms, by their first two folders (kit/sdl/input is kit/sdl's).
KIT_FLOORS = {"kit": 0, "kit/common": 0, "kit/headless": 1, "kit/sdl": 1, "kit/posix": 2, "kit/desktop": 2,
              "kit/linux": 3, "kit/win": 3, "kit/web": 3}


def platform_free(path):
    """The files that must not test for a platform: the game, kit/sdl and kit/common."""
    return not path.startswith("kit/") or path.startswith(("kit/sdl/", "kit/common/"))


def room_of(path):
    head = path.split("/", 1)[0]
    return head if "/" in path else "main"


def floor_of(room):
    return FLOORS.get(room, 4)  # main.cpp stands on top


def kit_room_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else "kit"


def unit_of(path):
    return os.path.splitext(path)[0]


BUILDS = ["CMakeLists.txt", "cmake/web.cmake", "cmake/windows.cmake", "fuzz/CMakeLists.txt"]
ROOM_GLOB = re.compile(r"src/(?:core|shell|music|analysis|field)/\*")


def build_breaches(root):
    """Each build's game library comes from sonabel_game_library, and that
    applies sonabel_game_arithmetic; no build file globs a room itself."""
    breaches = []
    sources = os.path.join(root, "cmake", "sources.cmake")
    if not os.path.exists(sources):
        return [] if not os.path.exists(os.path.join(root, "CMakeLists.txt")) else ["cmake/sources.cmake is missing"]
    with open(sources, encoding="utf-8") as f:
        text = f.read()
    library = re.search(r"function\(sonabel_game_library\b.*?endfunction\(\)", text, re.S)
    if not library or "sonabel_game_arithmetic(" not in library.group(0):
        breaches.append("cmake/sources.cmake: sonabel_game_library does not apply sonabel_game_arithmetic")
    for build in BUILDS:
        path = os.path.join(root, build)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if not re.search(r"^\s*sonabel_game_library\(", text, re.M):
            breaches.append(f"{build} makes no game library with sonabel_game_library (the game's arithmetic)")
        if ROOM_GLOB.search(text):
            breaches.append(f"{build} picks the game's rooms itself, not through cmake/sources.cmake")
    return breaches


PAGE = "kit/web"
PAGE_LIST = "kit/web/page_scripts.txt"
PAGE_FILES = (".js", ".html", ".webmanifest")


def page_breaches(src):
    """The page in one place: its files in kit/web only (none in src's other
    rooms, none left in packaging/), its scripts all on its one list."""
    breaches = []
    scripts = set()
    for root, _, files in os.walk(src):
        for name in files:
            path = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
            if not name.endswith(PAGE_FILES):
                continue
            if not path.startswith(PAGE + "/"):
                breaches.append(f"{path} is a file of the page outside {PAGE}")
            elif name.endswith(".js"):
                scripts.add(path[len(PAGE) + 1:])
    packaging = os.path.join(src, "..", "packaging")
    for root, _, files in os.walk(packaging):
        for name in files:
            if name.endswith(PAGE_FILES):
                path = os.path.relpath(os.path.join(root, name), os.path.join(src, "..")).replace(os.sep, "/")
                breaches.append(f"{path} is a file of the page outside src/{PAGE}")
    listing = os.path.join(src, PAGE_LIST)
    if not os.path.exists(listing):
        return breaches + ([f"src/{PAGE_LIST} is missing"] if scripts else [])
    with open(listing, encoding="utf-8") as f:
        listed = [line.split()[0] for line in f if line.strip() and not line.startswith("#")]
    for script in listed:
        if script not in scripts:
            breaches.append(f"src/{PAGE_LIST} lists {script}, which is not in src/{PAGE}")
        if listed.count(script) > 1:
            breaches.append(f"src/{PAGE_LIST} lists {script} twice")
    for script in sorted(scripts - set(listed)):
        breaches.append(f"src/{PAGE}/{script} is on no list: add it to src/{PAGE_LIST}")
    return sorted(set(breaches))


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    edges = {}       # unit -> set of units it includes
    room_edges = {}  # (room, room) -> an example
    breaches = []
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
            with open(os.path.join(root, name), encoding="utf-8") as f:
                text = f.read()
            room = room_of(path)
            if platform_free(path):
                for macro in PLATFORM_TEST.findall(text):
                    breaches.append(f"{path} tests for a platform ({macro}): that belongs in a kit platform folder")
            for target in INCLUDE.findall(text):
                if not os.path.exists(os.path.join(src, target)):
                    continue  # a generated or system header
                to_room = room_of(target)
                if floor_of(to_room) > floor_of(room):
                    breaches.append(f"{path} includes {target}: {to_room} stands above {room}")
                if to_room != room:
                    room_edges.setdefault((room, to_room), f"{path} -> {target}")
                if room == "kit" and to_room == "kit":
                    a, b = kit_room_of(path), kit_room_of(target)
                    if a not in KIT_FLOORS:
                        breaches.append(f"{path}: {a} is no room of the kit that tests/check_layers.py knows")
                    elif b in KIT_FLOORS and KIT_FLOORS[b] > KIT_FLOORS[a]:
                        breaches.append(f"{path} includes {target}: {b} stands above {a}")
                    if a != b:
                        room_edges.setdefault((a, b), f"{path} -> {target}")
                if unit_of(target) != unit_of(path):
                    edges.setdefault(unit_of(path), set()).add(unit_of(target))
    for (a, b), example in sorted(room_edges.items()):
        if a < b and (b, a) in room_edges:
            breaches.append(f"{a} and {b} use each other: {example} and {room_edges[(b, a)]}")

    # Loops between files: a depth-first walk that reports each loop once.
    state = {}
    stack = []

    def walk(unit):
        state[unit] = 1
        stack.append(unit)
        for nxt in sorted(edges.get(unit, ())):
            if state.get(nxt) == 1:
                loop = stack[stack.index(nxt):] + [nxt]
                breaches.append("files that need each other: " + " -> ".join(loop))
            elif nxt not in state:
                walk(nxt)
        stack.pop()
        state[unit] = 2

    for unit in sorted(edges):
        if unit not in state:
            walk(unit)

    breaches += build_breaches(os.path.join(src, ".."))
    breaches += page_breaches(src)
    for b in breaches:
        print(b)
    if breaches:
        return 1
    print(f"includes run downward only ({len(edges)} files with includes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
