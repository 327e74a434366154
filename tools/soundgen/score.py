"""Note lists for the music: a small text notation for melodies and chords, and a score of channels
that becomes tracker patterns.

Melody: bars separated by "|", each note "C#5:q" (name, octave, length) or a rest "r:h".
Lengths in rows: w 16, dh 12, h 8, dq 6, q 4, e 2, s 1 (four rows to a beat).
Chords: bars separated by "|", each bar one or more chord names ("C", "Am", "G7", "Bb", "Fmaj7")
sharing the bar equally.
"""
from xm import KEY_OFF, Cell

LENGTHS = {"w": 16, "dh": 12, "h": 8, "dq": 6, "q": 4, "e": 2, "s": 1}
PITCH_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
                "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7)}


def pitch_class(name):
    value = PITCH_CLASSES[name[0]]
    for accidental in name[1:]:
        value += {"#": 1, "b": -1}[accidental]
    return value % 12


def pitch(name):
    """'C4' -> 48: semitones above C0; C4 is middle C."""
    return pitch_class(name[:-1]) + 12 * int(name[-1])


def parse_melody(text, bar_rows):
    """Returns (row, pitch or None for a rest, length) per note, checking every bar's length."""
    notes = []
    row = 0
    for number, bar in enumerate(text.split("|")):
        bar_start = row
        for token in bar.split():
            name, length = token.split(":")
            notes.append((row, None if name == "r" else pitch(name), LENGTHS[length]))
            row += LENGTHS[length]
        if row - bar_start != bar_rows:
            raise ValueError(f"bar {number + 1} lasts {row - bar_start} rows, not {bar_rows}: {bar}")
    return notes


class Chord:
    def __init__(self, name):
        root = name[0] + "".join(c for c in name[1:3] if c in "#b")
        self.root = pitch_class(root)
        self.intervals = CHORD_SHAPES[name[len(root):]]

    def tones(self):
        return [(self.root + i) % 12 for i in self.intervals]

    def voicing(self, low, voices=3):
        """The chord's tones (the fifth dropped from a four-note chord) packed into the octave
        from `low` upwards, so neighbouring chords move by small steps."""
        tones = self.tones()
        if len(tones) > voices:
            tones = [t for i, t in enumerate(tones) if i != 2][:voices]
        return sorted(low + (t - low) % 12 for t in tones)


def parse_chords(text, bar_rows):
    """Returns (row, length, Chord) per chord."""
    chords = []
    for number, bar in enumerate(text.split("|")):
        names = bar.split()
        length = bar_rows // len(names)
        for i, name in enumerate(names):
            chords.append((number * bar_rows + i * length, length, Chord(name)))
    return chords


class Score:
    """Cells per channel and row; turned into patterns of equal length at the end."""

    def __init__(self, channels, bar_rows):
        self.channels = channels
        self.bar_rows = bar_rows
        self.cells = {}
        self.length = 0

    def note(self, channel, row, note_pitch, instrument, volume=None):
        self.cells[(channel, row)] = Cell(note_pitch + 1, instrument, volume)
        self.length = max(self.length, row + 1)

    def release(self, channel, row):
        self.cells[(channel, row)] = Cell(KEY_OFF)
        self.length = max(self.length, row + 1)

    def melody(self, channel, start, text, instrument, volume):
        """Places a melody; a rest releases the sounding note."""
        notes = parse_melody(text, self.bar_rows)
        for row, note_pitch, _ in notes:
            if note_pitch is None:
                self.release(channel, start + row)
            else:
                self.note(channel, start + row, note_pitch, instrument, volume)

    def extend(self, rows):
        """Makes the song at least `rows` long, so the last notes have time to ring."""
        self.length = max(self.length, rows)

    def patterns(self, pattern_rows):
        """Cuts the score into patterns; identical ones are stored once. Returns (patterns, order)."""
        patterns, order, index = [], [], {}
        for start in range(0, self.length, pattern_rows):
            rows = [[self.cells.get((channel, row), Cell()) for channel in range(self.channels)]
                    for row in range(start, start + pattern_rows)]
            key = tuple(cell.packed() for row in rows for cell in row)
            if key not in index:
                index[key] = len(patterns)
                patterns.append(rows)
            order.append(index[key])
        return patterns, order
