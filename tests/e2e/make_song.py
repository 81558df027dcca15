#!/usr/bin/env python3
"""Writes short test songs as WAV files for the end-to-end runs.

Three kinds of song:

tune (default): an audible tune, loud everywhere, so the analysis places
  bullets of every formation, aimed ones included. An idle ship gets hit.

scissors: a song written for what the analysis sees, so that its chart holds
  only the green scissors formation, whose shots never cross the spot where
  the ship waits when the player does not steer (100, 220). A play on any
  difficulty then survives to the music's end without a key pressed.
  The analysis turns each 16-bit value with high byte 0 and low byte L into
  the value L * 256, so the file holds values 0..255 (a very quiet hum to the
  ear) that the analysis reads as these signals:
  - the first 2,048 values of every block of 45,056 (the frame the block is
    judged by): a comb of tones on exact transform bins whose weighted
    magnitudes are 3..24 (the level bars) with the highest, 33, on bin 512;
  - everything else: a tone on bin 512 of weighted magnitude 80, so the
    music's peak is the capped 60.
  A block peak of 33 lies between 60 - 30 and 60 - 24: every block brings
  the scissors, and a block with the scissors brings no sweep.

silence: all zero; its chart holds no bullets at all (nothing in the field
  but the ship, its trail and the song's title).

usage: make_song.py OUT.wav [--kind tune|scissors|silence] [--seconds S] [--rate HZ]
                            [--bits 16|8] [--channels 1|2] [--ffmpeg-list]
--ffmpeg-list puts a LIST/INFO chunk of 26 bytes between "fmt " and "data",
as ffmpeg writes it, so the data tag lies at offset 70.
"""
import argparse
import math
import random
import struct
import sys

FRAME = 2048
BLOCK = 45056


def tune(seconds, rate, channels):
    frames = int(seconds * rate)
    seed = 0x1234567
    out = []
    beat = rate // 4  # four beats a second
    for i in range(frames):
        t = i / rate
        loud = 0.45 if int(t) % 4 == 2 else 0.9
        env = math.exp(-(i % beat) / (rate * 0.05))
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / 0x3FFFFFFF - 1.0) * env
        note = [110.0, 146.8, 164.8, 130.8][int(t * 2) % 4]
        bass = math.sin(2 * math.pi * note * t)
        lead = 0.5 * math.sin(2 * math.pi * note * 4 * t) * (1 if (i // (rate // 8)) % 2 else 0.3)
        v = loud * (0.45 * bass + 0.3 * lead + 0.35 * noise)
        for c in range(channels):
            out.append(int(32000 * max(-1.0, min(1.0, v if c == 0 else 0.9 * v))))
    return out


def weight(b):
    return 0.54 - 0.46 * math.cos(b * 2 * math.pi / 1024)


def judged_frame():
    """The analysis-side values (units of 256) of a block's judged frame."""
    rng = random.Random(7)
    tones = []
    for b in range(200, 825, 3):
        m = 33.0 if b == 512 else 3.5 + 20.5 * abs(math.sin(b * 0.05))
        # A cosine of amplitude A (in units of 256) on bin b has the magnitude
        # A * 256 / 32767 * 1024 = A * 8, before the weight.
        tones.append((b, m / (8 * weight(b)), rng.uniform(0, 2 * math.pi)))
    frame = []
    for n in range(FRAME):
        frame.append(sum(a * math.cos(2 * math.pi * b * n / FRAME + ph) for b, a, ph in tones))
    top = max(abs(v) for v in frame)
    if top > 127:
        raise SystemExit(f"judged frame too loud ({top:.0f})")
    return [int(round(v)) for v in frame]


def scissors(seconds, rate, channels):
    n = int(seconds * rate) * channels
    judged = judged_frame()
    loud = [10, 0, -10, 0]  # bin 512: period 4, magnitude 80
    out = []
    for i in range(n):
        a = judged[i % BLOCK] if i % BLOCK < FRAME else loud[i % 4]
        out.append(a & 0xFF)
    return out


def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--kind", choices=("tune", "scissors", "silence"), default="tune")
    ap.add_argument("--seconds", type=float, default=8.0)
    ap.add_argument("--rate", type=int, default=44100)
    ap.add_argument("--bits", type=int, default=16, choices=(8, 16))
    ap.add_argument("--channels", type=int, default=2, choices=(1, 2))
    ap.add_argument("--ffmpeg-list", action="store_true")
    a = ap.parse_args()

    if a.kind == "silence":
        values = [0] * (int(a.seconds * a.rate) * a.channels)
    else:
        values = (tune if a.kind == "tune" else scissors)(a.seconds, a.rate, a.channels)
    if a.bits == 8:
        data = bytes(128 + (v >> 8) for v in values)
    else:
        data = struct.pack(f"<{len(values)}h", *values)
    frame = a.channels * a.bits // 8
    fmt = struct.pack("<HHIIHH", 1, a.channels, a.rate, a.rate * frame, frame, a.bits)
    body = b"WAVE" + chunk(b"fmt ", fmt)
    if a.ffmpeg_list:
        # LIST/INFO/ISFT "Lavf59.27.100": 26 bytes, as ffmpeg 5 writes it.
        body += chunk(b"LIST", b"INFO" + chunk(b"ISFT", b"Lavf59.27.100\0"))
    body += chunk(b"data", data)
    with open(a.out, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
    return 0


if __name__ == "__main__":
    sys.exit(main())
