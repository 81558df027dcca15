#!/usr/bin/python3
"""The browser build's waits: which of the game's WebAssembly functions can be
on the stack while the game waits for the browser (a frame, a sleep, a
hand-back, the message dialog's answer), so that only those carry ASYNCIFY's
unwind and rewind code. Instrumenting every function (emscripten's default,
which takes any indirect call as one that may wait) makes the game a third
larger and slower to compile and to run.

The list is worked out from the game as linked (cmake/web.cmake links it once
with nothing instrumented and the functions' names kept):

- a function can wait when it calls an import that waits: emscripten_sleep,
  the game's EM_ASYNC_JS functions, and the invoke_* wrappers of code with
  exceptions or setjmp, which call back into the game (what they call is
  not known here, so they count as waiting, as emscripten counts them);
- or when it calls a function that can wait;
- or when it is the game's own code (the kit, the core, the screens, the
  std::function holders of the kit's drawings, operator new with the game's
  memory handler, std::terminate with the game's end) and makes an indirect
  call of the type of a function that can wait and whose address is taken.
  The libraries' indirect calls (SDL's drivers, FreeType's, SDL_image's
  loaders) never reach a wait of the game's: the only waits they hold
  (SDL's own swap and delay) are turned off by the kit's hint
  (platform_web.cpp), and the game hands them no callback that waits.

  web_waits.py list CALLS.wasm CALLS.js OUT.txt
      the list for binaryen's asyncify-onlylist (comma-separated, names as
      the name section has them)
  web_waits.py check GAME.wasm LIST.txt
      the game linked with the list (names kept): every listed function it
      holds carries the unwind code; then its name section is dropped (the
      page's game has none)

Needs binaryen's wasm-dis (Debian's binaryen, which emscripten depends on).
"""
import re
import subprocess
import sys

# The imports that can wait, by their JavaScript names (emscripten's own
# list, the game's EM_ASYNC_JS functions and the invoke_* wrappers).
WAITING_IMPORTS = [r"__asyncjs__.*", r"invoke_.*", r"_emscripten_sleep", r"_emscripten_wget(_data)?",
                   r"_emscripten_idb_.*", r"_SDL_Delay", r"_emscripten_scan_registers",
                   r"_emscripten_lazy_load_code", r"_emscripten_fiber_swap", r"_fd_sync", r"___wasi_fd_sync",
                   r"__emval_await", r"__dlopen_js"]
# The library functions whose indirect calls reach handlers the game sets.
GAME_HANDLERS = ("operator new", "std::terminate", "std::__terminate", "std::__2::__terminate")


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def text_of(wasm):
    return subprocess.run(["wasm-dis", wasm], check=True, capture_output=True, text=True).stdout.split("\n")


def read_module(lines):
    """The functions (their types, direct calls and indirect call types), the
    imports by internal name (to their field names), the table's functions."""
    types, funcs, imports, table = {}, {}, {}, []
    current = None
    for line in lines:
        if line.startswith(" (type $"):
            m = re.match(r" \(type \$(\S+) \(func(.*)\)\)$", line)
            params = " ".join(re.findall(r"\(param ([^)]*)\)", m.group(2))).split()
            results = " ".join(re.findall(r"\(result ([^)]*)\)", m.group(2))).split()
            types[m.group(1)] = (tuple(params), tuple(results))
            current = None
        elif line.startswith(" (import "):
            m = re.match(r' \(import "[^"]*" "([^"]*)" \(func \$([^\s)]+)', line)
            if m:
                imports[m.group(2)] = m.group(1)
            current = None
        elif line.startswith(" (elem"):
            table += re.findall(r"\$([^\s)]+)", line.split("(i32.const", 1)[-1].split(")", 1)[-1])
            current = None
        elif line.startswith(" (func $"):
            m = re.match(r" \(func \$([^\s)]+)(.*)$", line)
            params = tuple(p.split()[-1] for p in re.findall(r"\(param ([^)]*)\)", m.group(2)))
            results = tuple(" ".join(re.findall(r"\(result ([^)]*)\)", m.group(2))).split())
            current = funcs[m.group(1)] = {"type": (params, results), "calls": set(), "indirect": set(),
                                           "lines": []}
        elif line.startswith(" (") or line.startswith(")"):
            current = None
        elif current is not None:
            current["calls"].update(re.findall(r"\(call \$([^\s)]+)", line))
            current["indirect"].update(types[t] for t in
                                       re.findall(r"\(call_indirect (?:\$[^\s)]+ )?\(type \$([^\s)]+)\)", line))
            current["lines"].append(line)
    return funcs, imports, table


def game_code(name):
    text = unescape(name)
    if "kit::" in text or text.startswith(GAME_HANDLERS):
        return True
    # C++ outside the standard library (C functions have no parameter list)
    return "(" in text and not text.startswith(("std::", "operator ", "__"))


def waiting_functions(funcs, imports, js):
    library = re.search(r"var asmLibraryArg=\{(.*?)\}", js)
    if not library:
        sys.exit("web_waits.py: the game's script names no imports (asmLibraryArg)")
    js_names = dict(re.findall(r'"([^"]+)":([\w$]+)', library.group(1)))
    waits = {name for name, field in imports.items()
             if any(re.fullmatch(p, js_names.get(field, field)) for p in WAITING_IMPORTS)}
    if not any(js_names.get(imports[n], "").startswith("__asyncjs__") for n in waits):
        sys.exit("web_waits.py: none of the game's imports is one of its EM_ASYNC_JS waits")
    return waits


def work_out(funcs, waits, table):
    waiting = set(waits)
    grew = True
    while grew:
        grew = False
        taken = {}
        for f in table:
            if f in waiting and f in funcs:
                taken.setdefault(funcs[f]["type"], f)
        for name, f in funcs.items():
            if name in waiting:
                continue
            if any(c in waiting for c in f["calls"]) or (game_code(name) and any(t in taken for t in f["indirect"])):
                waiting.add(name)
                grew = True
    return sorted(unescape(n) for n in waiting if n in funcs)


def split_like_binaryen(text):
    """binaryen's reading of a list: split at commas, then rejoined inside
    brackets."""
    parts, joined, depth = text.split(","), [], 0
    for part in parts:
        if depth > 0:
            joined[-1] += "," + part
        else:
            joined.append(part)
        depth += bracket_balance(part)
    return joined


def bracket_balance(text):
    """Opening brackets less closing ones, of every kind binaryen pairs."""
    return sum(text.count(c) for c in "(<[{") - sum(text.count(c) for c in ")>]}")


def escape(name):
    """A name as binaryen holds it (and wasm-dis prints it)."""
    plain = [chr(b).isalnum() or chr(b) in ID_CHARACTERS if b < 0x80 else False for b in name.encode()]
    if all(plain):
        return name
    return "".join(chr(b) if ok else "\\%02x" % b for b, ok in zip(name.encode(), plain))


ID_CHARACTERS = "!#$%&'*+-./:<=>?@\\^_`|~"


def without_shadowed(names, funcs):
    """A name with a '*' (a pointer's) is a pattern to binaryen, and a
    pattern may take a longer name's function first (fail(char const*) takes
    fail(char const*, int)): binaryen then warns of the other one as
    matching nothing. Those are left out; their functions stay listed."""
    exact = {escape(n) for n in names if "*" not in n}
    patterns = sorted({escape(n): n for n in names if "*" in n}.items())
    compiled = [(p, re.compile("".join(".*" if c == "*" else re.escape(c) for c in p) + r"\Z", re.S))
                for p, _ in patterns]
    used = set()
    for name in funcs:
        if name in exact:
            continue
        for p, r in compiled:
            if r.match(name):
                used.add(p)
                break
    return [n for n in names if "*" not in n or escape(n) in used]


def list_command(wasm, js_file, out):
    funcs, imports, table = read_module(text_of(wasm))
    with open(js_file, encoding="utf-8") as f:
        waits = waiting_functions(funcs, imports, f.read())
    names = work_out(funcs, waits, table)
    if "main" not in names:
        sys.exit("web_waits.py: main is not among the functions that wait: the game was not read right")
    # A name with brackets that do not pair (operator<, operator->) would
    # swallow its neighbours: those brackets match anything instead.
    safe = []
    for n in names:
        if bracket_balance(n) != 0:
            n = re.sub(r"[<>\[\]{}]", "*", n)
        safe.append(n)
    safe = without_shadowed(safe, funcs)
    text = ",".join(safe)
    if split_like_binaryen(text) != safe:
        sys.exit("web_waits.py: the list would not read back as written")
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"web_waits.py: {len(names)} of {len(funcs)} functions can wait", file=sys.stderr)


def read_uleb(data, at):
    """An unsigned LEB128 number at AT: its value and where the next field
    starts."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def without_names(wasm):
    """The module's bytes without its name section."""
    data = open(wasm, "rb").read()
    out, at = bytearray(data[:8]), 8
    while at < len(data):
        start, section = at, data[at]
        size, at = read_uleb(data, at + 1)
        body = data[at:at + size]
        at += size
        if section == 0:
            length, k = read_uleb(body, 0)
            if body[k:k + length] == b"name":
                continue
        out += data[start:at]
    return bytes(out)


def check_command(wasm, list_file):
    lines = text_of(wasm)
    funcs, _, _ = read_module(lines)
    with open(list_file, encoding="utf-8") as f:
        listed = split_like_binaryen(f.read())
    stop = funcs.get("asyncify_stop_unwind")
    state = stop and re.findall(r"\(global\.set \$([^\s)]+)", "\n".join(stop["lines"]))
    if not state:
        sys.exit("web_waits.py: the game has no unwind code at all")
    by_name = {unescape(n): f for n, f in funcs.items()}
    missing = [n for n in listed if n in by_name
               and not any(f"global.get ${state[0]}" in line for line in by_name[n]["lines"])]
    if missing:
        sys.exit(f"web_waits.py: {len(missing)} listed functions carry no unwind code, e.g. {missing[:3]}")
    found = sum(1 for n in listed if n in by_name)
    if found < len(listed) // 2:
        sys.exit(f"web_waits.py: only {found} of the {len(listed)} listed functions are in the game")
    data = without_names(wasm)
    with open(wasm, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "list":
        list_command(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        check_command(*sys.argv[2:])
    else:
        sys.exit(__doc__)
