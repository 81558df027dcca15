#!/usr/bin/env python3
"""Compares the samples of two PCM WAV files: the game's conversion of an MP3
and `lame --decode` of the same MP3.

usage: same_samples.py GAME.wav REFERENCE.wav

Both come from LAME's hip decoder. lame --decode leaves out the decoder's
and the encoder's delay at the start (and the padding at the end), which the
game keeps, so the reference is looked for at a small offset into the game's
samples; every one of its samples must then be equal.
"""
import struct
import sys


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: no RIFF WAVE file")
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            pcm = body
            break
        pos += 8 + size + (size & 1)
    if not fmt or pcm is None:
        sys.exit(f"{path}: no fmt or data chunk")
    return fmt, pcm


def main():
    (gfmt, game), (rfmt, ref) = read_wav(sys.argv[1]), read_wav(sys.argv[2])
    if gfmt[:3] != rfmt[:3] or gfmt[5] != 16 or rfmt[5] != 16:
        sys.exit(f"formats differ: game {gfmt}, reference {rfmt}")
    frame = gfmt[1] * 2
    if len(ref) < 44100 * frame // 2:
        sys.exit(f"the reference is too short ({len(ref)} bytes)")
    # lame's start delay is at most a few thousand frames. Every place in
    # that reach where the reference's opening appears is a candidate (a
    # periodic tune has several); one of them must hold all of it.
    probe = ref[:4096 * frame]
    if probe.count(0) == len(probe):
        sys.exit("the reference opens with silence")
    game_view = memoryview(game)
    offset, start = None, 0
    while True:
        at = game.find(probe, start, 8192 * frame + len(probe))
        if at < 0:
            break
        if at % frame == 0 and game_view[at:at + len(ref)] == ref:
            offset = at
            break
        start = at + 1
    if offset is None:
        sys.exit("the reference's samples are not in the game's WAV within 8192 frames of its start")
    print(f"same samples: {len(ref) // frame} frames of the reference at frame {offset // frame} of the game's "
          f"{len(game) // frame}")


main()
