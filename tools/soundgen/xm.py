"""Writes FastTracker 2 extended modules (.xm): patterns, instruments with envelopes, 16-bit samples."""
import struct

KEY_OFF = 97  # the note value that releases a held note


def _text(value, size):
    return value.encode("ascii")[:size].ljust(size, b"\0")


class Sample:
    """A 16-bit mono sample; `frames` are ints in -32768..32767, looped from loop_start to the end when looped."""

    def __init__(self, frames, relative_note, finetune, loop_start=None, volume=64, panning=128):
        self.frames = frames
        self.relative_note = relative_note
        self.finetune = finetune
        self.loop_start = loop_start
        self.volume = volume
        self.panning = panning


class Instrument:
    """One sample over the whole keyboard, with a volume envelope of (tick, level 0..64) points."""

    def __init__(self, name, sample, envelope, sustain_point=None, fadeout=0, vibrato=(0, 0, 0, 0)):
        self.name = name
        self.sample = sample
        self.envelope = envelope
        self.sustain_point = sustain_point
        self.fadeout = fadeout
        self.vibrato = vibrato  # type, sweep, depth, rate


class Cell:
    """One channel's entry in one row; every field None means empty."""

    __slots__ = ("note", "instrument", "volume", "effect", "param")

    def __init__(self, note=None, instrument=None, volume=None, effect=None, param=None):
        self.note = note
        self.instrument = instrument
        self.volume = volume
        self.effect = effect
        self.param = param

    def packed(self):
        fields = [self.note, self.instrument, None if self.volume is None else 0x10 + self.volume,
                  self.effect, self.param]
        mask = 0x80
        data = bytearray()
        for bit, value in enumerate(fields):
            if value is not None:
                mask |= 1 << bit
                data.append(value)
        return bytes([mask]) + bytes(data)


def _pattern(rows):
    data = b"".join(cell.packed() for row in rows for cell in row)
    return struct.pack("<IBHH", 9, 0, len(rows), len(data)) + data


def _instrument(inst):
    sample = inst.sample
    points = inst.envelope
    assert 1 <= len(points) <= 12
    env = b"".join(struct.pack("<HH", x, y) for x, y in points).ljust(48, b"\0")
    env_type = 1 | (2 if inst.sustain_point is not None else 0)
    vib_type, vib_sweep, vib_depth, vib_rate = inst.vibrato
    header = (_text(inst.name, 22) + bytes([0]) + struct.pack("<H", 1)
              + struct.pack("<I", 40) + bytes(96) + env + bytes(48)
              + bytes([len(points), 0, inst.sustain_point or 0, 0, 0, 0, 0, 0, env_type, 0,
                       vib_type, vib_sweep, vib_depth, vib_rate])
              + struct.pack("<H", inst.fadeout) + bytes(22))
    header = struct.pack("<I", 4 + len(header)) + header

    frames = sample.frames
    if sample.loop_start is None:
        loop_start, loop_length, loop_type = 0, 0, 0
    else:
        loop_start, loop_length, loop_type = sample.loop_start, len(frames) - sample.loop_start, 1
    sample_header = (struct.pack("<III", 2 * len(frames), 2 * loop_start, 2 * loop_length)
                     + struct.pack("<BbBBbB", sample.volume, sample.finetune, loop_type | 0x10,
                                   sample.panning, sample.relative_note, 0)
                     + _text(inst.name, 22))
    # Sample data is stored as differences between neighbouring values.
    deltas = bytearray()
    previous = 0
    for value in frames:
        deltas += struct.pack("<h", ((value - previous + 32768) & 0xFFFF) - 32768)
        previous = value
    return header + sample_header + bytes(deltas)


def write(path, title, channels, speed, bpm, patterns, order, instruments):
    """patterns: lists of rows of `channels` Cells; order: pattern numbers in playing order."""
    assert channels % 2 == 0 and len(order) <= 256
    header = struct.pack("<HHHHHHHH", len(order), 0, channels, len(patterns), len(instruments),
                         1, speed, bpm) + bytes(order).ljust(256, b"\0")
    data = (b"Extended Module: " + _text(title, 20) + b"\x1a" + _text("soundgen", 20)
            + struct.pack("<H", 0x0104) + struct.pack("<I", 4 + len(header)) + header
            + b"".join(_pattern(p) for p in patterns)
            + b"".join(_instrument(i) for i in instruments))
    with open(path, "wb") as out:
        out.write(data)
    return len(data)
