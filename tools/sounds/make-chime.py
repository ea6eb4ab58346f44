#!/usr/bin/env python3
"""Writes the messenger's new-message chime: two soft bell tones, a fourth apart.

The sound is the program's own, made from sine waves here rather than taken from anywhere;
the output is deterministic, so running this again gives the same file byte for byte.
Usage: tools/sounds/make-chime.py [OUTPUT]  (default: src/App/sounds/messenger_new_msg.wav)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
LENGTH = 0.70  # seconds
PEAK = 0.6  # of full scale: clearly audible, never clipped
# (start in seconds, fundamental in Hz): A5, then D6 a moment later.
STRIKES = [(0.00, 880.0), (0.13, 1174.66)]
# A small bell: fundamental and two soft overtones (relative level, frequency ratio).
PARTIALS = [(1.0, 1.0), (0.35, 2.0), (0.12, 3.01)]
DECAY = 0.16  # seconds for a strike to fall to 1/e
ATTACK = 0.004  # seconds of rise: no click at the start
FADE = 0.06  # seconds of linear fade at the end: no click at the stop


def sample(t):
    v = 0.0
    for start, freq in STRIKES:
        u = t - start
        if u < 0:
            continue
        env = math.exp(-u / DECAY) * min(1.0, u / ATTACK)
        for level, ratio in PARTIALS:
            v += level * env * math.sin(2 * math.pi * freq * ratio * u)
    return v


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "src", "App", "sounds", "messenger_new_msg.wav")
    n = int(RATE * LENGTH)
    raw = [sample(i / RATE) for i in range(n)]
    for i in range(n):
        left = (n - 1 - i) / RATE
        if left < FADE:
            raw[i] *= left / FADE
    scale = PEAK * 32767 / max(abs(v) for v in raw)
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in raw)
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


if __name__ == "__main__":
    main()
