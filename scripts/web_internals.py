#!/usr/bin/env python3
"""The page's scripts lean on a few of emscripten's own names that are no
public interface: some they replace (the file system's growth, the waits'
resume, the sound's resumer), some they read (the error print, the heap,
SDL's audio context). An emscripten that renames or drops one would leave
the page's replacement assigned to nothing, and the page wrong without a
word. So the built game is read for each of them, and the build fails
naming the one that is gone.

Each script of the page's list (src/kit/web/page_scripts.txt) names in its
head what it leans on, in a line

    // Relies on emscripten's own: NAME, NAME (what for)

and every NAME is one of INTERNALS below. A script that uses one of them
without naming it, or names one it does not use, fails the check too, so
the lines stay true.

    python3 scripts/web_internals.py GAME_JS PAGE_SCRIPTS_LIST
    python3 scripts/web_internals.py --known GAME_JS   (every name it knows)

GAME_JS is the linked game (sonabel.js); prints each breach and exits 1
when there is one.
"""
import os
import re
import sys

def member(owner, name):
    """NAME defined inside the object literal OWNER (var OWNER = {...}): a
    function, an arrow or a method. Read as (owner, the definition's
    pattern), looked for inside that object alone."""
    return (owner, rf"(?<![\w$.]){name}\s*(?::\s*(?:function\b|\(?[\w$,\s={{}}]*\)?\s*=>)|\([^()]*\)\s*\{{)")


def object_text(built, owner):
    """The text of the object literal OWNER in the linked game, its braces
    matched (braces inside strings skipped); empty when there is none."""
    start = re.search(rf"\bvar\s+{owner}\s*=\s*\{{", built)
    if not start:
        return ""
    depth, i, quote = 0, start.end() - 1, None
    while i < len(built):
        c = built[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'`":
            quote = c
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return built[start.end():i]
        i += 1
    return built[start.end():]


def defined(shape, built):
    if isinstance(shape, tuple):
        owner, pattern = shape
        return re.search(pattern, object_text(built, owner)) is not None
    return re.search(shape, built, re.S) is not None


# name -> (how its definition reads in the linked game, how a script uses it)
INTERNALS = {
    # the file system's growth of a file (file_storage.js)
    "MEMFS.expandFileStorage": (
        member("MEMFS", "expandFileStorage"),
        r"\bMEMFS\.expandFileStorage\b"),
    # how a wait of the game is resumed from a promise (game_end.js)
    "Asyncify.handleAsync": (
        member("Asyncify", "handleAsync"),
        r"\bAsyncify\.handleAsync\b"),
    "Asyncify.handleSleep": (
        member("Asyncify", "handleSleep"),
        r"\bAsyncify\.handleSleep\b"),
    # the game's end, thrown as an error of this name (game_end.js)
    "ExitStatus": (
        r"\b(?:function|class)\s+ExitStatus\b.{0,200}?\bname\s*=\s*[\"']ExitStatus[\"']",
        r"ExitStatus"),
    # the resumer SDL's sound hands its context to (sound_resume.js)
    "autoResumeAudioContext": (
        r"\bfunction\s+autoResumeAudioContext\s*\(",
        r"\bautoResumeAudioContext\b"),
    # the game's error print
    "err": (
        r"\bvar\s+err\s*=|\bfunction\s+err\s*\(",
        r"\berr\("),
    # the game's memory as 32-bit words, and the decoders' memory as bytes
    # and as 16-bit samples (the decoding workers, built by the same
    # emscripten)
    "HEAPU32": (
        r"\bHEAPU32\s*=\s*new\s+Uint32Array\b",
        r"\bHEAPU32\b"),
    "HEAP16": (
        r"\bHEAP16\s*=\s*new\s+Int16Array\b",
        r"\bHEAP16\b"),
    "HEAPU8": (
        r"\bHEAPU8\s*=\s*new\s+Uint8Array\b",
        r"\bHEAPU8\b"),
    # the file system's nodes and paths (the tab's song files)
    "MEMFS.createNode": (member("MEMFS", "createNode"), r"\bMEMFS\.createNode\b"),
    "MEMFS.ops_table": (
        r"\bMEMFS\.ops_table\s*=\s*\{\s*dir\s*:\s*\{\s*node\s*:.*?\bfile\s*:\s*\{\s*node\s*:",
        r"\bMEMFS\.ops_table\b"),
    "FS.createNode": (member("FS", "createNode"), r"\bFS\.createNode\b"),
    "FS.lookupNode": (member("FS", "lookupNode"), r"\bFS\.lookupNode\b"),
    "FS.lookupPath": (member("FS", "lookupPath"), r"\bFS\.lookupPath\b"),
    "FS.getPath": (member("FS", "getPath"), r"\bFS\.getPath\b"),
    "FS.isFile": (member("FS", "isFile"), r"\bFS\.isFile\b"),
    "FS.ErrnoError": (
        r"\bFS\.ErrnoError\s*=\s*(?:function|class)\b|\bclass\s+ErrnoError\b",
        r"\bFS\.ErrnoError\b"),
    # SDL's audio context, kept on Module['SDL2'] by SDL's own script
    "Module['SDL2'].audioContext": (
        r"\bSDL2\s*=\s*Module\[[\"']SDL2[\"']\].*?\bSDL2\.audioContext\s*=\s*new\b",
        r"Module\[[\"']SDL2[\"']\]\s*&&\s*Module\[[\"']SDL2[\"']\]\.audioContext"),
}

DECLARATION = re.compile(r"^//\s*Relies on emscripten's own:\s*(.+?)\s*(?:\(.*\))?\s*$", re.M)


def declared(text):
    names = []
    for line in DECLARATION.findall(text):
        names += [n.strip() for n in line.split(",") if n.strip()]
    return names


def without_comments(text):
    return "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))


def script_breaches(folder, scripts):
    """What each script names against what it uses; the names it leans on."""
    breaches, wanted = [], {}
    for script in scripts:
        with open(os.path.join(folder, script), encoding="utf-8") as f:
            text = f.read()
        names = declared(text)
        code = without_comments(text)
        for name in names:
            if name not in INTERNALS:
                breaches.append(f"{script} names {name}, which scripts/web_internals.py does not know")
            elif not re.search(INTERNALS[name][1], code):
                breaches.append(f"{script} names {name} but does not use it")
            else:
                wanted.setdefault(name, []).append(script)
        for name, (_, use) in INTERNALS.items():
            if name not in names and re.search(use, code):
                breaches.append(f"{script} uses emscripten's {name} without naming it in its head")
    return breaches, wanted


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-4], file=sys.stderr)
        return 2
    if sys.argv[1] == "--known":
        # every name the check knows, looked for in GAME_JS (its own test)
        with open(sys.argv[2], encoding="utf-8") as f:
            built = f.read()
        gone = [n for n, (shape, _) in INTERNALS.items() if not defined(shape, built)]
        for name in gone:
            print(f"web_internals: this emscripten's game has no {name}", file=sys.stderr)
        return 1 if gone else 0
    game, listing = sys.argv[1], sys.argv[2]
    with open(listing, encoding="utf-8") as f:
        scripts = [line.split()[0] for line in f if line.strip() and not line.startswith("#")]
    breaches, wanted = script_breaches(os.path.dirname(listing), scripts)
    with open(game, encoding="utf-8") as f:
        built = f.read()
    for name, users in sorted(wanted.items()):
        if not defined(INTERNALS[name][0], built):
            breaches.append(f"this emscripten's game has no {name}, which {', '.join(users)} relies on")
    for b in breaches:
        print(f"web_internals: {b}", file=sys.stderr)
    if breaches:
        return 1
    print(f"emscripten's own names the page relies on are all there: {', '.join(sorted(wanted))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
