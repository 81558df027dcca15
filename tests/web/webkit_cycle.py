#!/usr/bin/python3
"""The game in WebKit, Safari's engine: Debian's WebKitGTK in a real window
on the run's own desktop (own_desktop.sh), keys as real X events (xdotool),
the engine's own file-chooser request answered here (so WebKit decides
whether the page may ask), screenshots of the web view checked by the Linux
runs' screen checks (tests/e2e/shot.py), and the page's console and uncaught
errors kept by a script of this run in every document.

  full SONG.mp3 SHARE_PAGE_OF: title, Music Select, the page's sheet, the
    chooser answered with SONG (as 曲.mp3), Easy on a song that an idle ship
    survives, the result; Space asks for the share page, which WebKit does
    not open a frame after the key, so the page offers it; Space on the
    offer's button opens it in a new web view, which shows the desktop
    game's page for the same song and score and goes on to the
    status-update address carrying the status (caught, never fetched); the
    title follows, and Escape ends the game.
  cancel: the chooser cancelled (the title again), then the sheet's demo
    song taken by the arrow and Return (the difficulty screen), Escape back
    to the title.
  names SONG.wav: the song names of song_names.json in every script, each
    chosen as a copy of SONG and played on "Movie": the intro and the result
    draw it with no character missing (screenshots SCRIPT-intro.png,
    SCRIPT-result.png); no font file fetched.
  own-faces SONG.wav: the same for the Japanese name on a device without
    Japanese faces (a fontconfig of DejaVu only): the page fetches its own
    two faces and draws the name with them.
  long TEN_MINUTES.mp3 TWENTY_MINUTES.wav CHART_OF: long songs, as
    long_song_flow.js plays them in the other engines.

No run touches: WebKitGTK's touch emulation does not give a page the
touch events a phone's Safari does, so the touch controls stay Chromium's
runs (touch_phone.js).

Every wait has a generous limit and ends the run at once with its reason.
Environment: WEB_PAGE (the page's folder), E2E_NAME, E2E_ARTIFACTS, DISPLAY
(own_desktop.sh).
"""
import functools
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, GLib, Gtk, WebKit2  # noqa: E402,F401 (GdkX11: the window's X id)

HERE = os.path.dirname(os.path.abspath(__file__))
SHOT_PY = os.path.join(HERE, "..", "e2e", "shot.py")
PAGE_DIR = os.environ.get("WEB_PAGE", "")
NAME = os.environ.get("E2E_NAME", "webkit")
ARTIFACTS = os.path.join(os.environ.get("E2E_ARTIFACTS", "/tmp/sonabel-web"), NAME)
STARTED = time.monotonic()
# A run that hangs somewhere no wait of its own covers still ends.
RUN_LIMIT_S = 500


def log(text):
    sys.stderr.write(f"[{time.monotonic() - STARTED:.1f} s] {text}\n")
    sys.stderr.flush()


class RunFailure(Exception):
    pass


def fail(text):
    raise RunFailure(text)


# ---- the page served on 127.0.0.1, as any static host serves it

class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {".html": "text/html; charset=utf-8", ".js": "text/javascript",
                      ".wasm": "application/wasm", ".mp3": "audio/mpeg", ".wav": "audio/wav",
                      ".png": "image/png", ".txt": "text/plain; charset=utf-8",
                      "": "application/octet-stream"}

    def log_message(self, *args):
        pass


def serve():
    if not PAGE_DIR or not os.path.isfile(os.path.join(PAGE_DIR, "index.html")):
        fail(f'no page to serve in "{PAGE_DIR}" (WEB_PAGE)')
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=PAGE_DIR))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    log(f"serving {PAGE_DIR} at {url}")
    return url


# ---- the browser: one window, one web view, driven from the run's thread

# Kept by a script of this run in every document before the page's own: the
# page's console errors and warnings and its uncaught errors, as the
# engine's inspector would show them.
CONSOLE_SCRIPT = r"""
(function () {
  var post = function (kind, text) {
    try { window.webkit.messageHandlers.sonabelConsole.postMessage(kind + ': ' + text); } catch (e) {}
  };
  ['error', 'warn', 'log', 'info'].forEach(function (level) {
    var original = console[level];
    console[level] = function () {
      post(level, Array.prototype.map.call(arguments, String).join(' '));
      return original.apply(console, arguments);
    };
  });
  // An error the page handles itself (its own listener cancels the
  // browser's report) is no error of the page's: looked at once every
  // listener has had it.
  var describe = function (v) {
    return v && v.stack ? v.stack : (v && v.name ? v.name + ': ' + v.message : String(v));
  };
  window.addEventListener('error', function (e) {
    setTimeout(function () { if (!e.defaultPrevented) post('pageerror', describe(e.error) || e.message); }, 0);
  });
  window.addEventListener('unhandledrejection', function (e) {
    setTimeout(function () { if (!e.defaultPrevented) post('pageerror', describe(e.reason)); }, 0);
  });
})();
"""


class Browser:
    def __init__(self, url):
        self.url = url
        self.console = []
        self.chooser_calls = []
        self.chooser_answer = None
        self.new_views = []
        self.navigations = []
        self.failed_loads = []
        self.requested = []
        self.ready = threading.Event()
        self.console_file = open(os.path.join(ARTIFACTS, "console.txt"), "w", encoding="utf-8")

    # Runs on the main loop: the window and the view.
    def build(self):
        context = WebKit2.WebContext.new_ephemeral()
        content = WebKit2.UserContentManager()
        content.add_script(WebKit2.UserScript.new(
            CONSOLE_SCRIPT, WebKit2.UserContentInjectedFrames.ALL_FRAMES,
            WebKit2.UserScriptInjectionTime.START, None, None))
        content.connect("script-message-received::sonabelConsole", self.on_console)
        content.register_script_message_handler("sonabelConsole")
        self.view = WebKit2.WebView(web_context=context, user_content_manager=content)
        settings = self.view.get_settings()
        settings.set_media_playback_requires_user_gesture(True)
        self.view.connect("run-file-chooser", self.on_chooser)
        self.view.connect("create", self.on_create)
        self.view.connect("resource-load-started", self.on_resource)
        self.window = Gtk.Window(title="sonabel-webkit")
        # The desktop's page shows the game at its own size, 640 x 480, with
        # the page's footer below.
        self.window.set_default_size(640, 700)
        self.window.add(self.view)
        self.window.show_all()
        self.view.load_uri(self.url)
        self.ready.set()
        return False

    def on_console(self, manager, message):
        value = message.get_js_value() if hasattr(message, "get_js_value") else message
        text = value.to_string()
        self.console_file.write(text + "\n")
        self.console_file.flush()
        if text.startswith(("error:", "warn:", "pageerror:")):
            self.console.append(text)

    def on_resource(self, view, resource, request):
        uri = request.get_uri()
        self.requested.append(uri)

        def failed(res, error):
            if uri.startswith(self.url):
                self.failed_loads.append(f"{uri}: {error.message}")
        resource.connect("failed", failed)

    def on_chooser(self, view, request):
        answer = self.chooser_answer
        self.chooser_calls.append({"multiple": request.get_select_multiple(), "answer": answer})
        if answer:
            request.select_files([answer])
        else:
            request.cancel()
        return True

    # The share page's new tab: a view of its own; where it goes from there
    # is recorded and, past the page itself, not followed (no request leaves
    # the machine).
    def on_create(self, view, action):
        opened = action.get_request().get_uri()
        tab = WebKit2.WebView.new_with_related_view(view)
        record = {"opened": opened, "went": []}

        def decide(tab_view, decision, kind):
            if kind != WebKit2.PolicyDecisionType.NAVIGATION_ACTION:
                return False
            uri = decision.get_navigation_action().get_request().get_uri()
            record["went"].append(uri)
            if uri.startswith("blob:"):
                decision.use()
            else:
                decision.ignore()
            return True
        tab.connect("decide-policy", decide)
        self.new_views.append(record)
        return tab


def on_main(start, timeout_s=60):
    """Runs start(done) on the main loop and waits for done(value)."""
    box = {}
    done_event = threading.Event()

    def done(value=None):
        box["value"] = value
        done_event.set()

    def go():
        try:
            start(done)
        except Exception as e:  # noqa: BLE001 - handed to the run's thread
            box["error"] = e
            done_event.set()
        return False
    GLib.idle_add(go)
    if not done_event.wait(timeout_s):
        fail(f"the browser did not answer within {timeout_s} s")
    if "error" in box:
        raise box["error"]
    return box.get("value")


class Game:
    def __init__(self, browser):
        self.b = browser

    def js(self, body, timeout_s=60):
        """The value of an async function body in the page, through JSON."""
        def start(done):
            def finished(view, result):
                try:
                    value = view.call_async_javascript_function_finish(result)
                    done({"ok": value.to_string()})
                except GLib.Error as e:
                    done({"error": e.message})
            self.b.view.call_async_javascript_function(
                f"return JSON.stringify(await (async () => {{ {body} }})());",
                -1, None, None, None, None, finished)
        got = on_main(start, timeout_s)
        if "error" in got:
            fail(f"the page's script failed: {got['error']}")
        text = got["ok"]
        return None if text in ("undefined", "") else json.loads(text)

    def snapshot(self, png):
        def start(done):
            def finished(view, result):
                try:
                    view.get_snapshot_finish(result).write_to_png(png)
                    done(True)
                except GLib.Error as e:
                    log(f"no snapshot: {e.message}")
                    done(False)
            self.b.view.get_snapshot(WebKit2.SnapshotRegion.VISIBLE, WebKit2.SnapshotOptions.NONE,
                                     None, finished)
        return on_main(start)

    # The canvas as the player sees it, as a 640 x 480 PPM for shot.py.
    def grab(self, ppm):
        box = self.js("""
          const c = document.getElementById('canvas');
          if (!c || c.style.display === 'none') return null;
          const r = c.getBoundingClientRect();
          return [r.left, r.top, r.width, r.height, window.devicePixelRatio];""")
        if not box:
            return False
        x, y, w, h, scale = box
        if round(w) != 640 or round(h) != 480:
            return False
        png = ppm + ".png"
        if not self.snapshot(png):
            return False
        crop = f"{round(w * scale)}x{round(h * scale)}+{round(x * scale)}+{round(y * scale)}"
        subprocess.run(["convert", png, "-crop", crop, "+repage", "-sample", "640x480!", f"ppm:{ppm}"],
                       check=True)
        os.remove(png)
        return True

    def ended(self):
        return bool(self.js("""
          const e = document.getElementById('sonabel-ended');
          return !!e && e.style.display !== 'none';"""))

    def wait_screen(self, name, timeout_s, screen, arg=None):
        end = time.monotonic() + timeout_s
        poll = os.path.join(ARTIFACTS, "poll.ppm")
        out = "no screenshot"
        while True:
            if self.ended():
                fail(f"the game ended while waiting for the {screen} screen")
            if self.grab(poll):
                r = shot(["check", poll, screen] + ([arg] if arg else []))
                out = r[1]
                if r[0]:
                    keep = os.path.join(ARTIFACTS, f"{name}.ppm")
                    os.replace(poll, keep)
                    keep_png(keep, name)
                    log(f"screen: {screen}{f' ({arg})' if arg else ''}")
                    return
            if time.monotonic() >= end:
                if os.path.exists(poll):
                    keep_png(poll, f"{name}-NOT-FOUND")
                fail(f"no {screen} screen{f' ({arg})' if arg else ''} within {timeout_s} s: {out}")
            time.sleep(0.05)

    def move_cursor(self, screen, item, key_name):
        poll = os.path.join(ARTIFACTS, "cursor.ppm")
        at = "no screenshot"
        for tap in range(80):
            if self.grab(poll):
                at = shot(["cursor", poll, screen])[1]
            if at == str(item):
                log(f"cursor on item {item} of the {screen} after {tap} taps")
                return
            key(key_name, 0.04)
        fail(f"the {screen} cursor did not reach item {item} (last seen on {at})")

    def wait_for(self, what, timeout_s, probe):
        end = time.monotonic() + timeout_s
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() >= end:
                fail(f"{what} did not happen within {timeout_s} s")
            time.sleep(0.05)

    def wait_sheet(self):
        self.wait_for("the sheet offering the file chooser", 30, lambda: self.js("""
          const d = document.getElementById('sonabel-sheet');
          return !!d && d.open && document.activeElement === document.getElementById('sonabel-sheet-choose');"""))

    def file_digest(self, path):
        """The SHA-256 of a file of the page's virtual file system, or None."""
        return self.js(f"""
          let bytes;
          try {{ bytes = Module.FS.readFile({json.dumps(path)}); }} catch (e) {{ return null; }}
          const d = await crypto.subtle.digest('SHA-256', bytes);
          return Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, '0')).join('');""")

    def expect_clean_console(self):
        problems = self.b.console + [f"load failed: {f}" for f in self.b.failed_loads]
        if problems:
            fail("the page reported:\n  " + "\n  ".join(problems))


def shot(args):
    r = subprocess.run([sys.executable, SHOT_PY] + args, capture_output=True, text=True)
    return r.returncode == 0, (r.stdout + r.stderr).strip()


def keep_png(ppm, name):
    subprocess.run(["convert", ppm, os.path.join(ARTIFACTS, f"{name}.png")], check=True)


def xdotool(*args):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20)
    if r.returncode != 0:
        fail(f"xdotool {' '.join(args)}: {r.stderr.strip()}")
    return r.stdout.strip()


def key(name, hold_s=0.1):
    """A real key press of the X server, held a moment (the game looks at
    held keys once a frame), into the focused window."""
    xdotool("keydown", name)
    time.sleep(hold_s)
    xdotool("keyup", name)


def focus_window(game):
    """The browser's window takes the keyboard: the window manager gives it
    the focus as it opens; asked again if it has not."""
    xid = str(on_main(lambda done: done(game.b.window.get_window().get_xid())))

    def focused():
        if xdotool("getwindowfocus") == xid:
            return True
        subprocess.run(["xdotool", "windowactivate", xid], capture_output=True, timeout=20)
        return False
    game.wait_for("the browser's window taking the focus", 30, focused)


# ---- the runs

def open_at_title(game):
    game.wait_screen("title", 120, "title")
    version = f"{WebKit2.get_major_version()}.{WebKit2.get_minor_version()}.{WebKit2.get_micro_version()}"
    agent = game.js("return navigator.userAgent;")
    log(f"WebKitGTK {version}: {agent}")
    focus_window(game)


def title_to_menu(game):
    key("Return")
    game.wait_screen("menu", 20, "menu")


def choose(game, answer):
    """Music Select with the chooser answered by `answer` (a path, or None:
    cancelled): Return on Music Select, the sheet, Return on its focused
    button; the engine's request must come."""
    asked = len(game.b.chooser_calls)
    game.b.chooser_answer = answer
    key("Return")
    game.wait_sheet()
    key("Return")
    game.wait_for("WebKit's file-chooser request", 30, lambda: len(game.b.chooser_calls) > asked)
    call = game.b.chooser_calls[-1]
    if call["multiple"]:
        fail("the chooser takes several files")
    accept = game.js("const i = document.getElementById('sonabel-chooser'); return i ? i.accept : null;")
    log(f"WebKit asked for a file (accept {accept}); answered with "
        f"{os.path.basename(answer) if answer else 'cancel'}")
    return accept


def full_run(game, song_source, share_page_of):
    song = os.path.join(ARTIFACTS, "曲.mp3")
    shutil.copyfile(song_source, song)
    open_at_title(game)
    title_to_menu(game)
    accept = choose(game, song)
    if accept != ".mp3,.wav":
        fail(f'the chooser accepts "{accept}", not the game\'s two filters .mp3 and .wav')
    game.wait_screen("chooser-answered", 30, "difficulty", "0")
    with open(song, "rb") as f:
        want = hashlib.sha256(f.read()).hexdigest()
    if game.file_digest("/music/曲.mp3") != want:
        fail("the chosen file is not in the tab as /music/曲.mp3")

    game.move_cursor("difficulty", 1, "Right")
    key("Return")
    game.wait_screen("play", 120, "play")
    game.wait_screen("result", 150, "result", "share")
    sound = game.js("const c = Module.SDL2 && Module.SDL2.audioContext; return c ? [c.state, c.sampleRate] : null;")
    log(f"the audio context: {sound}")
    if not sound or sound[0] != "running":
        fail(f"the audio context is {sound}, not running")

    # Space asks for the share page a frame after the key: WebKit refuses a
    # new tab outside the player's own event, and the page offers a button
    # instead, which a real Space (the focused button's click) presses.
    opened = len(game.b.new_views)
    key("space")
    game.wait_for("the page's offer of the share page", 30, lambda: game.js(
        "const d = document.getElementById('sonabel-share'); return !!d && d.open &&"
        " document.activeElement === document.getElementById('sonabel-share-open');"))
    game.snapshot(os.path.join(ARTIFACTS, "share-offer.png"))
    if len(game.b.new_views) > opened:
        fail("WebKit opened the share page by itself and the page offered it as well")
    log("WebKit refused the new tab a frame after the key; the page offers it")
    key("space")
    game.wait_for("the share page's new web view", 30, lambda: len(game.b.new_views) > opened)
    if game.js("const d = document.getElementById('sonabel-share'); return !!d && d.open;"):
        fail("the offer is still up after the share page opened")
    tab = game.b.new_views[-1]
    game.wait_for("the share page going on to the status address", 30,
                  lambda: any(not u.startswith("blob:") for u in tab["went"]))
    shown = game.js(f"return await fetch({json.dumps(tab['opened'])}).then((r) => r.text());")
    score = None
    for part in shown.split("スコア:")[1:2]:
        score = part.split(" ")[0]
    if score is None:
        fail(f"the share page holds no score: {shown}")
    desktop = subprocess.run([share_page_of, "曲.mp3", score, "1"], capture_output=True, check=True).stdout.decode()
    with open(os.path.join(ARTIFACTS, "share-page.html"), "w", encoding="utf-8") as f:
        f.write(shown)
    if shown != desktop:
        fail(f"the share page differs from the desktop game's:\n{shown}\n{desktop}")
    went = next(u for u in tab["went"] if not u.startswith("blob:"))
    status = f"【ソナベル】曲.mp3 Easy スコア:{score} #ソナベル"
    want_uri = "https://twitter.com/?status=" + urllib.parse.quote(status, safe="-_.!~*'()")
    if went != want_uri:
        fail(f"the share page went to {went}, not {want_uri}")
    log(f"the new web view opened {tab['opened']}, the desktop's share page (score {score}), "
        f"and went on to {urllib.parse.unquote(went)}")

    # The title follows the share by itself; Escape there ends the game.
    game.wait_screen("title-again", 30, "title")
    key("Escape")
    game.wait_for("the page saying the game has ended", 30, game.ended)
    text = game.js("return document.getElementById('sonabel-ended').textContent;")
    if "終了しました" not in text or "Play again" not in text:
        fail(f'the ended page says "{text}"')
    game.snapshot(os.path.join(ARTIFACTS, "ended.png"))
    game.expect_clean_console()


def cancel_run(game):
    open_at_title(game)
    title_to_menu(game)
    choose(game, None)
    game.wait_screen("title-after-cancel", 30, "title")
    music = game.js("try { return Module.FS.readdir('/music').filter((n) => n !== '.' && n !== '..'); }"
                    " catch (e) { return []; }")
    if music:
        fail(f"a cancelled chooser left {', '.join(music)} in the tab")

    title_to_menu(game)
    key("Return")
    game.wait_sheet()
    key("Down")
    focused = game.js("return document.activeElement && document.activeElement.id;")
    if focused != "sonabel-sheet-demo":
        fail(f'the arrow moved the focus to "{focused}", not the demo song')
    key("Return")
    game.wait_screen("demo-taken", 40, "difficulty", "0")
    if not game.file_digest("/music/demo_song.mp3"):
        fail("the demo song is not in the tab")
    key("Escape")
    game.wait_screen("title-again", 30, "title")
    game.expect_clean_console()


def font_files(game):
    return [u.split("?")[0].rsplit("/", 1)[-1] for u in game.b.requested
            if "/fonts/" in u or u.split("?")[0].endswith((".ttf", ".otf", ".woff", ".woff2"))]


def names_run(game, song_source, only=None):
    """Every song name of song_names.json (or the one of script ONLY), one
    after the other in one visit: Music Select, the name chosen, "Movie",
    the intro and the result, the title again; the page's text layer drew
    each name on both screens with no character missing. The machine has
    Japanese faces: the page fetches no font file."""
    with open(os.path.join(HERE, "song_names.json"), encoding="utf-8") as f:
        names = [e for e in json.load(f) if only is None or e["script"] == only]
    open_at_title(game)
    lines = []
    for i, entry in enumerate(names):
        script, name = entry["script"], entry["name"]
        song = os.path.join(ARTIFACTS, f"{name}.wav")
        shutil.copyfile(song_source, song)
        title_to_menu(game)
        choose(game, song)
        game.wait_screen(f"{i}-difficulty", 60, "difficulty", "0")
        key("Return")

        def drawn(kind):
            return game.js(f"return sonabelTextCanvas.drawn().find((t) => t.kind === {kind} && "
                           f"t.text.includes({json.dumps(name)})) || null;")
        intro = game.wait_for(f'the intro drawing {script} "{name}"', 120, lambda: drawn(1))
        game.grab(os.path.join(ARTIFACTS, "intro.ppm")) and keep_png(os.path.join(ARTIFACTS, "intro.ppm"),
                                                                     f"{script}-intro")
        game.wait_screen(f"{script}-result", 120, "result", "noshare")
        result = game.wait_for(f'the result drawing {script} "{name}"', 10, lambda: drawn(0))
        lines.append(f'{script}: "{intro["text"]}" {intro["missing"]} missing on the intro, '
                     f'"{result["text"]}" {result["missing"]} on the result')
        log(lines[-1])
        key("Return")
        game.wait_screen(f"{i}-title", 30, "title")
    with open(os.path.join(ARTIFACTS, "missing.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    lacking = [line for line in lines if " 0 missing on the intro," not in line or not line.endswith(" 0 on the result")]
    if lacking:
        fail("characters missing:\n  " + "\n  ".join(lacking))
    if only is None and font_files(game):
        fail(f"the page fetched font files on a machine with Japanese faces: {font_files(game)}")
    # the game's own note while its first texts wait for the page's faces
    game.b.console = [c for c in game.b.console if "a text waits for the page's own" not in c or only is None]
    game.expect_clean_console()


# A fontconfig of the run's own that shows the browser DejaVu only, as a
# Linux desktop without CJK fonts.
def hide_japanese_faces():
    folder = os.path.join(ARTIFACTS, "fontconfig")
    os.makedirs(os.path.join(folder, "cache"), exist_ok=True)
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                f'  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>{folder}/cache</cachedir>\n'
                '</fontconfig>\n')
    os.environ["FONTCONFIG_FILE"] = conf


def own_faces_run(game, song_source):
    """A device without Japanese faces: the page fetches its own two faces
    (packed) and draws the Japanese name with them, nothing missing."""
    names_run(game, song_source, only="Japanese")
    fetched = font_files(game)
    log(f"font files fetched: {fetched}")
    if not game.js("return sonabelFaces.fetched();"):
        fail("the page did not bring its own faces")
    for face in ("ipaexg.ttf.gz", "ipaexm.ttf.gz"):
        if face not in fetched:
            fail(f"the page did not fetch {face} (it fetched: {fetched})")


LONG_TEMPORARY = "/ten minutes.wav"
BAR_STREAM = 5  # the kind of a bar stream's records


def long_run(game, mp3_source, wav_source, chart_of):
    """Long songs, as long_song_flow.js plays them in the other engines: a
    ten-minute MP3 decoded by the page's workers, its temporary WAV mostly in
    WebKit's storage and the music heard; a twenty-minute WAV next, the MP3's WAV gone from the file system
    and from storage, and the WAV's chart equal to the desktop game's chart
    (chart_of), record by record."""
    mp3 = os.path.join(ARTIFACTS, "ten minutes.mp3")
    shutil.copyfile(mp3_source, mp3)
    desktop = json.loads(subprocess.run([chart_of, wav_source], capture_output=True, check=True).stdout)
    if len(desktop["records"]) < 100:
        fail(f"the desktop's chart of the WAV has {len(desktop['records'])} records")
    with open(os.path.join(HERE, "long_song_page.js"), encoding="utf-8") as f:
        checks = f.read() + "; window.sonabelLongSong = sonabelLongSong; return true;"
    temporary = f"return sonabelLongSong.temporaryWav({json.dumps(LONG_TEMPORARY)});"
    open_at_title(game)
    title_to_menu(game)
    choose(game, mp3)
    game.wait_screen("difficulty", 30, "difficulty", "0")
    key("Return")
    game.wait_screen("play", 300, "play")
    game.js(checks)
    made = game.js(temporary)
    if not made:
        fail(f"no temporary WAV {LONG_TEMPORARY} in the play")
    seconds = (made["size"] - 44) / (made["rate"] * made["channels"] * 2)
    pages = made["pages"]
    if made["channels"] != 2 or abs(seconds - 600) > 1:
        fail(f"the temporary WAV holds {seconds:.1f} s in {made['channels']} channels, not 600 s of stereo")
    if pages["inStorage"] * 1048576 < made["size"] / 4 or pages["inMemory"] > 80 or pages["misses"]:
        fail(f"the temporary WAV's pages: {pages}")
    log(f"the temporary WAV holds {seconds:.1f} s of stereo; {pages['inMemory']} pages of 1 MiB in memory, "
        f"{pages['inStorage']} in storage")
    runs = game.js("return sonabelDecoding.figures();")
    if not runs or runs["runs"] < 2 or runs["again"]:
        fail(f"the MP3 was not decoded in runs by the workers: {runs}")
    log(f"the MP3 was decoded by {runs['workers']} workers in {runs['runs']} runs, each taken at the first try")

    def heard():
        h = game.js("return await sonabelLongSong.musicHeard();")
        return h if h["peak"] > 0.001 and h["at"] >= 1 else None
    h = game.wait_for("the music heard in the play", 60, heard)
    # WebKitGTK plays the song through its media element where its media
    # plugins take it, and through the mixer otherwise (Debian's plain
    # install lacks the element's fake video sink).
    log(f"the music plays through the {h['via']} (peak {h['peak']:.3f} at {h['at']:.1f} s)")
    key("Escape")
    game.wait_screen("title-after-mp3", 30, "title")
    if not game.js(temporary):
        fail("the temporary WAV was removed before new music was chosen")

    title_to_menu(game)
    choose(game, wav_source)
    game.wait_screen("difficulty-wav", 30, "difficulty", "0")
    if game.js(temporary):
        fail("the temporary WAV is still there after new music was chosen")
    game.wait_for("the temporary WAV gone from storage", 30,
                  lambda: game.js("return (await sonabelFiles.storedPages()) === 0;"))
    log("the temporary WAV is gone, from the file system and from storage")
    key("Return")
    game.wait_screen("play-wav", 300, "play")
    game.js(checks)
    compared = game.js(f"return sonabelLongSong.compareChart({json.dumps(desktop)}, {BAR_STREAM});", 120)
    if not compared["found"]:
        fail("the desktop chart's first records are nowhere in the page's memory")
    if compared["differing"]:
        fail(f"the page's chart differs from the desktop's at records {compared['differing']}")
    figures = game.js("return sonabelFiles.figures();")
    if figures["misses"]:
        fail(f"{figures['misses']} reads came before their page")
    log(f"the page's chart equals the desktop's, {len(desktop['records'])} records; "
        f"{figures['fetched']} pages read from the player's file and from storage")
    key("Escape")
    game.wait_screen("title-after-escape", 30, "title")
    game.expect_clean_console()


def main():
    shutil.rmtree(ARTIFACTS, ignore_errors=True)
    os.makedirs(ARTIFACTS)
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "full":
        if len(sys.argv) != 4 or not os.path.isfile(sys.argv[2]):
            raise SystemExit("usage: webkit_cycle.py full SONG.mp3 SHARE_PAGE_OF")
        body = lambda game: full_run(game, sys.argv[2], sys.argv[3])  # noqa: E731
    elif mode == "cancel":
        body = cancel_run
    elif mode == "names":
        if len(sys.argv) != 3 or not os.path.isfile(sys.argv[2]):
            raise SystemExit("usage: webkit_cycle.py names SONG.wav")
        body = lambda game: names_run(game, sys.argv[2])  # noqa: E731
    elif mode == "own-faces":
        if len(sys.argv) != 3 or not os.path.isfile(sys.argv[2]):
            raise SystemExit("usage: webkit_cycle.py own-faces SONG.wav")
        hide_japanese_faces()
        body = lambda game: own_faces_run(game, sys.argv[2])  # noqa: E731
    elif mode == "long":
        if len(sys.argv) != 5:
            raise SystemExit("usage: webkit_cycle.py long TEN_MINUTES.mp3 TWENTY_MINUTES.wav CHART_OF")
        body = lambda game: long_run(game, sys.argv[2], sys.argv[3], sys.argv[4])  # noqa: E731
    else:
        raise SystemExit("usage: webkit_cycle.py full SONG.mp3 SHARE_PAGE_OF | cancel | names SONG.wav | own-faces SONG.wav | long TEN_MINUTES.mp3 TWENTY_MINUTES.wav CHART_OF")
    for tool in ("xdotool", "convert"):
        if not shutil.which(tool):
            log(f"SKIPPED: {tool} is missing (scripts/deps.sh test installs it)")
            sys.exit(77)

    status = {"code": 1}

    def run_thread(browser):
        try:
            browser.ready.wait(60) or fail("the browser's window did not open")
            body(Game(browser))
            log("PASS")
            status["code"] = 0
        except RunFailure as e:
            log(f"FAIL: {e}")
        except Exception as e:  # noqa: BLE001 - the run's own fault, told whole
            import traceback
            log("FAIL: " + "".join(traceback.format_exception(e)))
        GLib.idle_add(Gtk.main_quit)

    def too_long():
        log(f"FAIL: the run took longer than its own limit of {RUN_LIMIT_S} s")
        os._exit(1)
    limit = threading.Timer(RUN_LIMIT_S, too_long)
    limit.daemon = True
    limit.start()
    try:
        browser = Browser(serve())
    except RunFailure as e:
        log(f"FAIL: {e}")
        sys.exit(1)
    GLib.idle_add(browser.build)
    threading.Thread(target=run_thread, args=(browser,), daemon=True).start()
    Gtk.main()
    limit.cancel()
    sys.exit(status["code"])


if __name__ == "__main__":
    main()
