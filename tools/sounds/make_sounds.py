#!/usr/bin/python3
"""Writes the program's two notice sounds as small PCM WAV files (mono, 16 bit, 22050 Hz):
beep.wav, the new-viewer notice, and Click.wav, the motion alert. The samples are computed, so
running the script again gives the same bytes.

Usage: tools/sounds/make_sounds.py [output folder]   (default: data/)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack, release):
    """A linear fade in and out, so the sound starts and ends without a crack."""
    return min(1.0, i / attack if attack else 1.0, (n - 1 - i) / release if release else 1.0)


def beep():
    # Two short tones a fifth apart: friendly, and audible on small speakers.
    out = []
    for freq, seconds in ((880.0, 0.12), (1318.5, 0.16)):
        n = int(RATE * seconds)
        for i in range(n):
            s = math.sin(2 * math.pi * freq * i / RATE)
            out.append(0.45 * s * envelope(i, n, int(RATE * 0.005), int(RATE * 0.04)))
    return out


def click():
    # A 35 ms tick: a fast-decaying 2 kHz tone over a short burst of fixed pseudo-noise.
    n = int(RATE * 0.035)
    seed = 12345
    out = []
    for i in range(n):
        seed = (1103515245 * seed + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        decay = math.exp(-i / (RATE * 0.006))
        tone = math.sin(2 * math.pi * 2000.0 * i / RATE)
        out.append((0.6 * tone + 0.3 * noise) * decay * envelope(i, n, 8, int(RATE * 0.005)))
    return out


def write(path, samples):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'data')
    write(os.path.join(folder, 'beep.wav'), beep())
    write(os.path.join(folder, 'Click.wav'), click())


if __name__ == '__main__':
    main()
