"""Generates the two sound effects: data/sound/rotate.wav and data/sound/level_complete.wav.

Run from anywhere: python3 tools/soundgen/effects.py. The output is the same bytes every run.
"""
import math
import os

from synth import Noise, to_int16, write_wav

RATE = 44100
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sound")


def rotate():
    """A soft wooden turn: a short tone gliding upwards over a breath of filtered noise, 0.14 s."""
    length = int(0.14 * RATE)
    noise = Noise(7)
    smooth = 0.0
    phase = 0.0
    signal = []
    for n in range(length):
        t = n / RATE
        attack = min(1.0, t / 0.004)
        frequency = 480 + 260 * (1 - math.exp(-t / 0.03))  # the turn: pitch rises and settles
        phase += 2 * math.pi * frequency / RATE
        tone = (math.sin(phase) + 0.25 * math.sin(2 * phase)) * math.exp(-t / 0.035)
        smooth += 0.08 * (noise.next() - smooth)  # one-pole low-pass keeps the swish soft
        swish = smooth * math.sin(math.pi * min(1.0, t / 0.12)) * 2.5
        signal.append(attack * (tone + swish))
    # A short fade at the end so the last frame is silent.
    fade = int(0.01 * RATE)
    for i in range(fade):
        signal[length - fade + i] *= 1 - (i + 1) / fade
    return to_int16(signal, 0.45)


def bell(frequency, t):
    """A bright bell note: the fundamental with a few quickly fading upper partials."""
    if t < 0:
        return 0.0
    attack = min(1.0, t / 0.003)
    partials = ((1.0, 1.0, 0.45), (2.0, 0.45, 0.20), (3.0, 0.2, 0.10), (4.2, 0.12, 0.05))
    return attack * sum(a * math.exp(-t / d) * math.sin(2 * math.pi * frequency * h * t)
                        for h, a, d in partials)


def level_complete():
    """A rising major arpeggio that lands on a ringing chord, about 1.1 s."""
    length = int(1.1 * RATE)
    c5, e5, g5, c6 = 523.25, 659.26, 783.99, 1046.50
    notes = ((0.00, c5, 0.8), (0.09, e5, 0.8), (0.18, g5, 0.8), (0.27, c6, 1.0),
             (0.27, e5, 0.5), (0.27, g5, 0.5))
    signal = []
    for n in range(length):
        t = n / RATE
        signal.append(sum(level * bell(f, t - start) for start, f, level in notes))
    fade = int(0.15 * RATE)
    for i in range(fade):
        signal[length - fade + i] *= 1 - (i + 1) / fade
    return to_int16(signal, 0.7)


def main():
    os.makedirs(DATA, exist_ok=True)
    write_wav(os.path.join(DATA, "rotate.wav"), rotate(), RATE)
    write_wav(os.path.join(DATA, "level_complete.wav"), level_complete(), RATE)


if __name__ == "__main__":
    main()
