"""Small synthesis helpers shared by the sound generators: additive tones, noise, WAV output."""
import math
import struct
import wave


class Noise:
    """Deterministic white noise in -1..1 (a 32-bit linear congruential generator)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def to_int16(signal, peak):
    """Scales a float signal so its largest magnitude becomes `peak` (0..1) of full scale."""
    largest = max(abs(v) for v in signal) or 1.0
    scale = peak * 32767 / largest
    return [max(-32768, min(32767, round(v * scale))) for v in signal]


def write_wav(path, frames, rate):
    """Writes 16-bit mono PCM."""
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", v) for v in frames))


# Instrument samples hold middle C with exactly PERIOD frames per cycle, so a loop of whole
# cycles joins without a click.
PERIOD = 64
MIDDLE_C = 261.6256
SAMPLE_RATE = MIDDLE_C * PERIOD


def tracker_tuning():
    """Relative note and finetune that make the tracker's C-4 sound as middle C."""
    semitones = 12 * math.log2(SAMPLE_RATE / 8363)
    relative = math.floor(semitones)
    return relative, round((semitones - relative) * 128)


def additive(partials, attack_cycles, loop_cycles=1):
    """A tone from partials (harmonic number, amplitude, decay time in seconds or None).

    The first `attack_cycles` cycles let the decaying partials fade; the last `loop_cycles`
    cycles keep the amplitudes reached at the end and are meant to be looped. A harmonic number
    may be fractional when harmonic * loop_cycles is whole, which gives slow beating in the loop.
    Returns the float signal and the loop start.
    """
    for harmonic, _, _ in partials:
        assert abs(harmonic * loop_cycles - round(harmonic * loop_cycles)) < 1e-9
    loop_start = attack_cycles * PERIOD
    total = loop_start + loop_cycles * PERIOD
    signal = []
    for n in range(total):
        t = min(n, loop_start) / SAMPLE_RATE
        value = 0.0
        for harmonic, amplitude, decay in partials:
            level = amplitude if decay is None else amplitude * math.exp(-t / decay)
            value += level * math.sin(2 * math.pi * harmonic * n / PERIOD)
        signal.append(value)
    return signal, loop_start
