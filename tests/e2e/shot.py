#!/usr/bin/env python3
"""Loose checks of screenshots of the game window (640 x 480, PPM from
ImageMagick's import), by what each screen must show.

usage: shot.py check SHOT.ppm SCREEN [ARG]   exit 0 when the shot looks like SCREEN
       shot.py cursor SHOT.ppm menu|difficulty   prints the highlighted item
       shot.py stats SHOT.ppm X Y W H            prints numbers of a region
       shot.py progress SHOT.ppm                 quick: status 0 on the analysis' progress screen
       shot.py drawn SHOT.ppm                    status 0 when the shot (of any window) is not of
                                                 one plain colour
       shot.py ship SHOT.ppm                     prints "X Y" of the ship on a play screen
       shot.py letterbox SHOT.ppm X Y W H        the picture at (X, Y), W x H, black around it,
                                                 sharp (whole pixels) at a whole scale

Screens: title, menu, difficulty (ARG: the highlighted item 0..4), analysis,
play, intro (the first seconds of a play, the song's name on show), steered (a
play whose ship was steered away from its start and whose
hit sound's volume was just changed), result (ARG: "share" when the share
offer must show, "noshare" when it must not), gameover, messagebox (a shot of
the message box's own window).
"""
import sys

W, H = 640, 480


class Image:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                while data[pos:pos + 1] not in (b"\n", b""):
                    pos += 1
                continue
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        if fields[0] != b"P6":
            raise SystemExit(f"{path}: not a binary PPM")
        self.w, self.h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
        raw = data[pos + 1:]
        if maxval > 255:  # 16-bit samples, big-endian: keep the high bytes
            raw = raw[0::2]
        self.px = raw

    def rgb(self, x, y):
        i = 3 * (y * self.w + x)
        return self.px[i], self.px[i + 1], self.px[i + 2]

    def region(self, x, y, w, h, step=1):
        """The pixels of a rectangle; step 2 looks at every other column
        and row (a quarter of the pixels) for the large areas."""
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        px = self.px
        for yy in range(y0, y1, step):
            row = px[3 * (yy * self.w + x0):3 * (yy * self.w + x1)]
            for i in range(0, len(row), 3 * step):
                yield row[i], row[i + 1], row[i + 2]


def mean(img, x, y, w, h, step=2):
    n = r = g = b = 0
    for p in img.region(x, y, w, h, step):
        r += p[0]
        g += p[1]
        b += p[2]
        n += 1
    return (r / n, g / n, b / n) if n else (0, 0, 0)


def count(img, x, y, w, h, pred, step=1):
    return sum(1 for p in img.region(x, y, w, h, step) if pred(p))


def grey_level_pixels(img, x, y, w, h, lo, hi):
    """Pixels of near-grey colour with a level in lo..hi (text of the screens)."""
    def pred(p):
        return max(p) - min(p) <= 24 and lo <= sum(p) / 3 <= hi
    return count(img, x, y, w, h, pred)


def bright(p):
    return min(p) >= 200


def green_text(p):
    return p[1] >= 200 and p[1] - p[0] >= 60 and p[1] - p[2] >= 60


def saturated(p):
    return max(p) >= 150 and max(p) - min(p) >= 110


# Text boxes (x, y, w, h) of the items, from where the screens draw them.
MENU_ITEMS = [(250, 380, 100, 22), (280, 410, 50, 22), (290, 440, 40, 22)]
DIFFICULTY_ITEMS = [(160, 400, 50, 22), (226, 400, 44, 22), (283, 400, 60, 22),
                    (363, 400, 44, 22), (423, 400, 66, 22)]


def highlighted(img, items):
    """Index of the item drawn at full brightness (the others are capped at
    grey 100), or -1 when none or several are."""
    lit = [grey_level_pixels(img, *box, 200, 255) for box in items]
    on = [i for i, n in enumerate(lit) if n >= 15]
    return (on[0] if len(on) == 1 else -1), lit


class Check:
    def __init__(self, name):
        self.name = name
        self.failures = []
        self.notes = []

    def expect(self, ok, what):
        (self.notes if ok else self.failures).append(what)

    def finish(self):
        for n in self.notes:
            print(f"  ok   {self.name}: {n}")
        for f in self.failures:
            print(f"  FAIL {self.name}: {f}")
        return 0 if not self.failures else 1


def not_black(c, img):
    m = mean(img, 0, 0, img.w, img.h)
    c.expect(sum(m) / 3 > 12, f"not black (mean {m[0]:.0f},{m[1]:.0f},{m[2]:.0f})")


def title_picture(c, img):
    """The title picture: indigo and purple, with the bright logo."""
    top = mean(img, 0, 0, W, 300)
    c.expect(top[2] > top[1] + 15 and top[0] > top[1], f"indigo/purple upper half (mean {top[0]:.0f},{top[1]:.0f},{top[2]:.0f})")
    logo = count(img, 100, 110, 440, 110, lambda p: p[2] > 180 and p[1] > 150, 2)
    c.expect(logo > 500, f"bright logo pixels {logo} (of a quarter looked at)")


def check(img, screen, arg):
    c = Check(screen)
    c.expect(img.w == W and img.h == H, f"size {img.w}x{img.h}")
    if screen != "messagebox" and (img.w, img.h) != (W, H):
        return c.finish()
    if screen == "title":
        not_black(c, img)
        title_picture(c, img)
        # Only "Push Enter" (pulsing): none of the menu's or the difficulty
        # screen's items.
        items = [grey_level_pixels(img, *box, 60, 255) for box in MENU_ITEMS[1:] + DIFFICULTY_ITEMS[:2]]
        c.expect(all(n < 8 for n in items), f"no menu or difficulty items (grey pixels {items})")
    elif screen == "menu":
        not_black(c, img)
        title_picture(c, img)
        idx, lit = highlighted(img, MENU_ITEMS)
        c.expect(idx == 0, f"\"Music Select\" highlighted (bright text pixels per item {lit})")
        dim = [grey_level_pixels(img, *box, 80, 120) for box in MENU_ITEMS[1:]]
        c.expect(all(n >= 10 for n in dim), f"\"Retry\" and \"End\" in grey 100 (pixels {dim})")
    elif screen == "difficulty":
        not_black(c, img)
        title_picture(c, img)
        idx, lit = highlighted(img, DIFFICULTY_ITEMS)
        want = int(arg) if arg is not None else idx
        c.expect(idx == want and idx >= 0, f"item {want} highlighted (bright text pixels per item {lit})")
        dim = [grey_level_pixels(img, *box, 80, 120) for i, box in enumerate(DIFFICULTY_ITEMS) if i != idx]
        c.expect(all(n >= 10 for n in dim), f"other items in grey 100 (pixels {dim})")
    elif screen == "analysis":
        # Black screen, "解析中" at (280, 180) and the percentage at (280, 220) in white.
        label = count(img, 276, 176, 80, 28, bright)
        pct = count(img, 276, 216, 90, 28, bright)
        c.expect(label >= 30, f"white \"解析中\" ({label} pixels)")
        c.expect(pct >= 30, f"white percentage ({pct} pixels)")
        rest = mean(img, 0, 260, W, 220)
        c.expect(sum(rest) / 3 < 3, f"black below the text (mean {sum(rest) / 3:.1f})")
    elif screen in ("play", "steered"):
        not_black(c, img)
        # The score line at (180, 0): green text, drawn additively.
        score = count(img, 170, 0, 300, 30, green_text)
        c.expect(score >= 40, f"green score line ({score} pixels)")
        # The level bars: grey boxes of (150, 150, 150) from y 318 down to 460.
        # (A moment of the music without level comes between; the runs
        # that look at the steered ship take their screenshot when they
        # must.)
        if screen == "play":
            bars = count(img, 112, 318, 420, 143, lambda p: max(p) - min(p) <= 12 and 130 <= p[0] <= 170)
            c.expect(bars >= 400, f"grey level bars ({bars} pixels)")
        # Bullets: saturated red, blue, green or violet pixels over the field.
        bullets = count(img, 0, 30, W, 280, saturated, 2)
        c.expect(bullets >= 15, f"coloured bullet pixels ({bullets} of a quarter looked at)")
        # The ship: a small bright square (10 x 10, drawn additively) where a
        # play starts it, (100, 220); the runs never steer it.
        ship = count(img, 98, 218, 14, 14, lambda p: min(p) >= 180)
        if screen == "play":
            c.expect(ship >= 40, f"bright ship at (100, 220) ({ship} pixels)")
        else:
            c.expect(ship < 40, f"no ship left at (100, 220) ({ship} bright pixels)")
            # "効果音音量=N" in light green at (250, 380).
            volume = count(img, 246, 376, 200, 28, lambda p: p[1] >= 200 and p[1] - p[0] >= 50 and p[1] - p[2] >= 50)
            c.expect(volume >= 40, f"the hit sound's volume shown at (250, 380) ({volume} green pixels)")
        field = mean(img, 0, 40, W, 260)
        c.expect(sum(field) / 3 < 110, f"dark play field (mean {sum(field) / 3:.0f})")
    elif screen == "intro":
        # The first seconds of a play: the score line, and the song's name
        # in white with a black edge from (190, 125) or further left.
        not_black(c, img)
        score = count(img, 170, 0, 300, 30, green_text)
        c.expect(score >= 40, f"green score line ({score} pixels)")
        name = count(img, 0, 124, W, 24, bright)
        c.expect(name >= 60, f"white song name at y 125 ({name} pixels)")
    elif screen == "result":
        not_black(c, img)
        # The field without the play's overlays and bullets.
        score = count(img, 170, 0, 300, 30, green_text)
        c.expect(score < 10, f"no score line ({score} green pixels)")
        # (Not in the song name's line: a name's emoji are in colour.)
        options = set((arg or "").split("+"))
        bullets = count(img, 0, 30, W, 188, saturated, 2) + count(img, 0, 244, W, 226, saturated, 2)
        c.expect(bullets < 10, f"no bullets ({bullets} coloured pixels of a quarter looked at)")
        name = count(img, 0, 218, W, 24, bright)
        score = count(img, 186, 248, 300, 24, bright)
        share = count(img, 206, 298, 300, 24, bright)
        c.expect(name >= 40, f"white song name at y 220 ({name} pixels)")
        c.expect(score >= 80, f"white score text at (190, 250) ({score} pixels)")
        if "share" in options:
            c.expect(share >= 80, f"share offer at (210, 300) ({share} pixels)")
        elif "noshare" in options:
            c.expect(share < 10, f"no share offer at (210, 300) ({share} pixels)")
    elif screen == "gameover":
        # The letters fall to y = 250 from x = 200 on, in red; the landed
        # ones are drawn as one text from (200, 250). At least five landed:
        # enough red there, spread over 80 pixels or more.
        def red(p):
            return p[0] >= 180 and p[1] <= 90 and p[2] <= 90
        xs = [x for x in range(196, 430) if count(img, x, 246, 1, 30, red)]
        total = count(img, 196, 246, 234, 30, red)
        spread = (xs[-1] - xs[0] + 1) if xs else 0
        c.expect(total >= 300 and spread >= 80, f"red \"G a m e O v e r\" landed at (200, 250) ({total} pixels over {spread} columns)")
    elif screen == "messagebox":
        # A shot of the box's own window: smaller than the game, with lines
        # of light text.
        c.notes.clear()
        c.failures.clear()
        c.expect(img.w < W and img.h < H and img.w >= 100 and img.h >= 50, f"box size {img.w}x{img.h}")
        text = count(img, 0, 0, img.w, img.h * 2 // 3, lambda p: min(p) >= 170)
        c.expect(text >= 300, f"light text in the box ({text} pixels)")
    else:
        c.expect(False, f"unknown screen {screen}")
    return c.finish()


def find_ship(img):
    """Top-left corner of the ship, or None: the brightest 10 x 10 square of
    the play field (the ship is drawn additively twice: white inside a
    light cyan rim, brighter than its fading trail)."""
    x0, y0, x1, y1 = 0, 30, W, 318  # above the level bars
    w = x1 - x0
    # Summed-area table of the light pixels' levels.
    table = [[0] * (w + 1) for _ in range(y1 - y0 + 1)]
    for y in range(y0, y1):
        row, above, run = table[y - y0 + 1], table[y - y0], 0
        for x in range(x0, x1):
            level = min(img.rgb(x, y))
            run += level if level >= 100 else 0
            row[x - x0 + 1] = above[x - x0 + 1] + run
    best, where = 0, None
    for y in range(0, y1 - y0 - 9):
        top, bottom = table[y], table[y + 10]
        for x in range(0, w - 9):
            n = bottom[x + 10] - bottom[x] - top[x + 10] + top[x]
            if n > best:
                best, where = n, (x + x0, y + y0)
    # The ship alone sums to about 20,000 (an average level of 200).
    return where if best >= 100 * 170 else None


def letterbox(img, x, y, w, h):
    """The picture in (x, y, w, h), black bars around it, and at a whole
    scale k, each k x k block of one colour (nearest-pixel scaling)."""
    c = Check("letterbox")
    c.expect(w * H == h * W, f"picture {w}x{h} in the game's 4:3")
    bars = [(0, 0, img.w, y), (0, y + h, img.w, img.h - y - h), (0, y, x, h), (x + w, y, img.w - x - w, h)]
    for bx, by, bw, bh in bars:
        if bw > 0 and bh > 0:
            m = mean(img, bx, by, bw, bh)
            c.expect(sum(m) / 3 < 2, f"black bar at ({bx}, {by}) {bw}x{bh} (mean {sum(m) / 3:.1f})")
    inside = mean(img, x, y, w, h)
    c.expect(sum(inside) / 3 > 12, f"the picture is not black (mean {sum(inside) / 3:.0f})")
    for edge in ((x, y, w, 4), (x, y + h - 4, w, 4), (x, y, 4, h), (x + w - 4, y, 4, h)):
        m = mean(img, *edge, 1)
        c.expect(sum(m) / 3 > 3, f"the picture reaches its edge at ({edge[0]}, {edge[1]}) (mean {sum(m) / 3:.1f})")
    k = w // W
    if k >= 2 and k * W == w:
        blocks = mixed = 0
        for by in range(y, y + h, k * 3):
            for bx in range(x, x + w, k * 3):
                first = img.rgb(bx, by)
                blocks += 1
                if any(img.rgb(bx + i, by + j) != first for i in range(k) for j in range(k)):
                    mixed += 1
        c.expect(mixed == 0, f"sharp at {k} times: {mixed} of {blocks} {k}x{k} blocks looked at hold more than one colour")
    return c.finish()


def main(argv):
    if len(argv) >= 4 and argv[1] == "check":
        return check(Image(argv[2]), argv[3], argv[4] if len(argv) > 4 else None)
    if len(argv) == 4 and argv[1] == "cursor":
        items = MENU_ITEMS if argv[3] == "menu" else DIFFICULTY_ITEMS
        idx, _ = highlighted(Image(argv[2]), items)
        print(idx)
        return 0
    if len(argv) == 3 and argv[1] == "progress":
        # A quick look, for a screenshot after every slice of the game's
        # time: the progress screen's two white lines on black, silently.
        img = Image(argv[2])
        label = count(img, 276, 176, 80, 28, bright)
        pct = count(img, 276, 216, 90, 28, bright)
        dark = mean(img, 0, 260, W, 220, 8)
        return 0 if label >= 30 and pct >= 30 and sum(dark) / 3 < 3 else 1
    if len(argv) == 3 and argv[1] == "drawn":
        img = Image(argv[2])
        first = img.rgb(0, 0)
        return 0 if any(img.rgb(x, y) != first for y in range(0, img.h, 2) for x in range(0, img.w, 2)) else 1
    if len(argv) == 3 and argv[1] == "ship":
        where = find_ship(Image(argv[2]))
        if where is None:
            return 1
        print(f"{where[0]} {where[1]}")
        return 0
    if len(argv) == 7 and argv[1] == "letterbox":
        return letterbox(Image(argv[2]), *map(int, argv[3:7]))
    if len(argv) == 7 and argv[1] == "stats":
        img = Image(argv[2])
        x, y, w, h = map(int, argv[3:7])
        m = mean(img, x, y, w, h)
        print(f"mean {m[0]:.1f} {m[1]:.1f} {m[2]:.1f} bright {count(img, x, y, w, h, bright)} "
              f"saturated {count(img, x, y, w, h, saturated)}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
