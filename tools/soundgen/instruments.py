"""The synthesized instruments of the music: soft tones built from a few harmonics."""
from synth import Noise, additive, to_int16, tracker_tuning
from xm import Instrument, Sample

RELATIVE_NOTE, FINETUNE = tracker_tuning()


def _sample(signal, loop_start, peak=0.9, panning=128):
    return Sample(to_int16(signal, peak), RELATIVE_NOTE, FINETUNE, loop_start, panning=panning)


def pad():
    """Warm strings-like pad: mellow harmonics, each with a slightly detuned twin for slow beating."""
    loop_cycles = 128
    partials = []
    for harmonic, amplitude in ((1, 1.0), (2, 0.45), (3, 0.22), (4, 0.1), (5, 0.05)):
        partials.append((harmonic, amplitude, None))
        partials.append((harmonic + 1 / loop_cycles, amplitude * 0.7, None))
    signal, loop_start = additive(partials, attack_cycles=0, loop_cycles=loop_cycles)
    return Instrument("pad", _sample(signal, loop_start),
                      envelope=[(0, 0), (24, 40), (48, 44), (80, 40)], sustain_point=3, fadeout=900)


def piano():
    """Electric-piano melody voice: a bright strike that mellows into a round tone."""
    partials = [(1, 1.0, None), (2, 0.5, 0.6), (3, 0.28, 0.25), (4, 0.14, 0.14),
                (5, 0.08, 0.09), (7, 0.1, 0.04)]
    signal, loop_start = additive(partials, attack_cycles=100)
    return Instrument("piano", _sample(signal, loop_start),
                      envelope=[(0, 64), (6, 52), (40, 36), (120, 20), (300, 8), (520, 0)],
                      fadeout=1800)


def harp():
    """Plucked harp for broken chords: brighter, and fading within a second or so."""
    partials = [(1, 1.0, None), (2, 0.6, 0.3), (3, 0.35, 0.14), (4, 0.2, 0.09), (5, 0.12, 0.05)]
    signal, loop_start = additive(partials, attack_cycles=60)
    return Instrument("harp", _sample(signal, loop_start, panning=150),
                      envelope=[(0, 64), (4, 48), (20, 28), (60, 10), (130, 0)], fadeout=2400)


def bass():
    """Round bass: fundamental with a little second harmonic for warmth."""
    partials = [(1, 1.0, None), (2, 0.45, 0.35), (3, 0.2, 0.12), (2, 0.12, None)]
    signal, loop_start = additive(partials, attack_cycles=40)
    return Instrument("bass", _sample(signal, loop_start),
                      envelope=[(0, 64), (10, 54), (80, 42), (320, 26)], fadeout=2600)


def flute():
    """Breathy flute lead: a near-sine with a puff of noise at the start and a gentle vibrato."""
    partials = [(1, 1.0, None), (2, 0.22, None), (3, 0.07, None)]
    signal, loop_start = additive(partials, attack_cycles=24)
    noise = Noise(11)
    smooth = 0.0
    for n in range(loop_start):
        smooth += 0.2 * (noise.next() - smooth)
        signal[n] += 0.5 * smooth * (1 - n / loop_start)
    return Instrument("flute", _sample(signal, loop_start),
                      envelope=[(0, 0), (5, 50), (12, 46), (16, 46)], sustain_point=3,
                      fadeout=1400, vibrato=(0, 50, 3, 10))


def music_box():
    """Music-box bell: the fundamental with a fading double octave and twelfth."""
    partials = [(1, 1.0, None), (4, 0.45, 0.25), (3, 0.18, 0.15), (6, 0.1, 0.06)]
    signal, loop_start = additive(partials, attack_cycles=80)
    return Instrument("music box", _sample(signal, loop_start, panning=100),
                      envelope=[(0, 64), (6, 40), (30, 20), (100, 6), (200, 0)], fadeout=2400)
