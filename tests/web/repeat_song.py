#!/usr/bin/env python3
"""Writes SECONDS of a WAV file's music, repeated from its start as often as
needed, as a new WAV file of the same format.

usage: repeat_song.py IN.wav OUT.wav SECONDS
"""
import sys
import wave

src = wave.open(sys.argv[1], "rb")
params, frames = src.getparams(), src.readframes(src.getnframes())
want = int(float(sys.argv[3]) * params.framerate) * params.nchannels * params.sampwidth
out = wave.open(sys.argv[2], "wb")
out.setparams(params)
written = 0
while written < want:
    part = frames[:want - written]
    out.writeframes(part)
    written += len(part)
out.close()
