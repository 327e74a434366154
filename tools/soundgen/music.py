"""Composes the background music and writes it as tracker modules into data/music/, plus the short
module that the sound tests play to its end (tests/sound/short.xm).

Run from anywhere: python3 tools/soundgen/music.py. The output is the same bytes every run.
"""
import os

import instruments
import xm
from score import Score, parse_chords, pitch

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def bars(chords_text):
    return len(chords_text.split("|"))


def in_octave(pitch_class, low):
    """The pitch of a pitch class in the octave from `low` upwards."""
    return low + (pitch_class - low) % 12


# "Still Water": 4/4 in C major, 84 beats a minute; piano melody over harp, pad and bass.

STILL_WATER_CHORDS = {
    "intro": "C | Am | F | G",
    "a": "C | Am | F | G | C | Am | Dm G | C",
    "b": "Am | Em | F | C | Dm | Am | F | G",
    "outro": "F | G | C | C",
}

STILL_WATER_MELODY = {
    "a": "E5:q G5:q C6:q B5:e G5:e | A5:dq G5:e E5:h | F5:q A5:q C6:q A5:q | G5:h F5:q D5:q |"
         "E5:q G5:q C6:q D6:e C6:e | B5:q A5:q E5:h | F5:q A5:q G5:q B4:q | C5:h r:h",
    "a2": "E5:q G5:q C6:q B5:e G5:e | A5:dq G5:e E5:h | F5:q A5:q C6:q A5:q | G5:q A5:e G5:e F5:q E5:q |"
          "E5:q G5:q C6:q D6:e C6:e | C6:q B5:q A5:q E5:q | F5:q E5:e F5:e D5:q G5:q | C5:h r:h",
    "b": "C6:dq B5:e A5:q E5:q | G5:dq E5:e B4:h | A5:q C6:q F6:q E6:e D6:e | C6:h G5:h |"
         "D6:dq C6:e A5:q F5:q | E5:q A5:q C6:h | A5:q F5:q C6:q A5:q | B5:h D6:q B5:q",
    "outro": "A5:q G5:q F5:h | G5:q F5:q D5:h | E5:w | r:w",
}


def still_water():
    piano, harp, bass, pad = 1, 2, 3, 4
    bar = 16
    score = Score(channels=6, bar_rows=bar)
    sections = [("intro", None, False), ("a", "a", False), ("a", "a2", True), ("b", "b", True),
                ("a", "a2", True), ("outro", "outro", False)]
    row = 0
    for chords_name, melody_name, walking_bass in sections:
        chords = parse_chords(STILL_WATER_CHORDS[chords_name], bar)
        for offset, length, chord in chords:
            start = row + offset
            for voice, note in enumerate(chord.voicing(pitch("G3"))):
                score.note(3 + voice, start, note, pad, 26)
            root = in_octave(chord.root, pitch("E2"))
            score.note(2, start, root, bass, 50)
            if walking_bass and length == bar:
                score.note(2, start + 8, root + 7, bass, 40)
            # Broken chord in eighths: root, fifth, octave, tenth and back.
            tones = chord.tones()
            low = in_octave(chord.root, pitch("G3"))
            steps = [low, low + 7, low + 12, in_octave(tones[1], low + 12), low + 12, low + 7,
                     low + 12, low + 7]
            for i in range(length // 2):
                score.note(1, start + 2 * i, steps[i], harp, 30 if i == 0 else 22)
        if melody_name:
            score.melody(0, row, STILL_WATER_MELODY[melody_name], piano, 44)
        row += bars(STILL_WATER_CHORDS[chords_name]) * bar
    # Let the last chord ring, then release the pad and leave room for it to fade.
    for voice in range(3, 6):
        score.release(voice, row)
    score.extend(row + 2 * bar)
    patterns, order = score.patterns(4 * bar)
    insts = [instruments.piano(), instruments.harp(), instruments.bass(), instruments.pad()]
    return dict(title="Still Water", channels=6, speed=6, bpm=84, patterns=patterns, order=order,
                instruments=insts)


# "Lantern Waltz": 3/4 in F major, 96 beats a minute; flute over a harp waltz, with a music box.

LANTERN_CHORDS = {
    "intro": "F | C | Bb | C7",
    "a": "F | C | Dm | Bb | F | Bb | C7 | F",
    "b": "Dm | Am | Bb | F | Gm | Dm | Bb | C",
    "c": "Dm | Bb | Gm | A | Dm | Bb | Gm | C7",
    "outro": "Bb | C | F | F",
}

LANTERN_MELODY = {
    "a": "A5:h C6:q | G5:h E5:q | F5:q A5:q D6:q | D6:h Bb5:q | A5:q G5:q F5:q | D5:h F5:q |"
         "E5:q G5:q Bb5:q | A5:dh",
    "a2": "A5:h C6:q | G5:h E5:q | F5:q A5:q D6:q | D6:h Bb5:q | A5:q G5:q F5:q | D5:h F5:q |"
          "E5:q G5:q E5:q | F5:dh",
    "b": "F5:q A5:q D6:q | C6:h A5:q | Bb5:q D6:q F6:q | C6:h A5:q | Bb5:q A5:q G5:q | A5:h F5:q |"
         "G5:q F5:q D5:q | E5:h C5:q",
    "c": "D6:h A5:q | Bb5:h F5:q | G5:q Bb5:q D6:q | C#6:dh | D6:q E6:q F6:q | D6:h Bb5:q |"
         "G5:q A5:q Bb5:q | C6:h E5:q",
    "outro": "D6:h C6:q | Bb5:h G5:q | A5:dh | F5:dh",
}


def lantern_waltz():
    flute, harp, bass, box = 1, 2, 3, 4
    bar = 12
    score = Score(channels=6, bar_rows=bar)
    sections = [("intro", None, True), ("a", "a", False), ("b", "b", True), ("a", "a2", False),
                ("c", "c", True), ("a", "a2", True), ("outro", "outro", False)]
    row = 0
    for chords_name, melody_name, with_box in sections:
        chords = parse_chords(LANTERN_CHORDS[chords_name], bar)
        for offset, _, chord in chords:
            start = row + offset
            score.note(1, start, in_octave(chord.root, pitch("F2")), bass, 50)
            for voice, note in enumerate(chord.voicing(pitch("A3"))):
                score.note(2 + voice, start + 4, note, harp, 20)
                score.note(2 + voice, start + 8, note, harp, 16)
            if with_box:
                t = chord.voicing(pitch("C5"))
                for i, note in enumerate([t[0], t[1], t[2], t[0] + 12, t[2], t[1]]):
                    score.note(5, start + 2 * i, note, box, 22 if i == 0 else 16)
            else:
                score.release(5, start)
        if melody_name:
            score.melody(0, row, LANTERN_MELODY[melody_name], flute, 40)
        row += bars(LANTERN_CHORDS[chords_name]) * bar
    score.release(0, row)
    score.extend(row + 2 * bar)
    patterns, order = score.patterns(4 * bar)
    insts = [instruments.flute(), instruments.harp(), instruments.bass(), instruments.music_box()]
    return dict(title="Lantern Waltz", channels=6, speed=6, bpm=96, patterns=patterns, order=order,
                instruments=insts)


def short_tune():
    """Two quick bars, about 1.6 s: long enough to hear, short enough for a test to wait for."""
    piano, bass = 1, 2
    score = Score(channels=2, bar_rows=16)
    score.melody(0, 0, "C5:q E5:q G5:q C6:q | G5:h C5:h", piano, 48)
    score.note(1, 0, pitch("C3"), bass, 50)
    score.note(1, 16, pitch("G2"), bass, 50)
    patterns, order = score.patterns(32)
    return dict(title="Short", channels=2, speed=3, bpm=150, patterns=patterns, order=order,
                instruments=[instruments.piano(), instruments.bass()])


def main():
    outputs = [
        (os.path.join(ROOT, "data", "music", "still_water.xm"), still_water()),
        (os.path.join(ROOT, "data", "music", "lantern_waltz.xm"), lantern_waltz()),
        (os.path.join(ROOT, "tests", "sound", "short.xm"), short_tune()),
    ]
    for path, song in outputs:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        size = xm.write(path, **song)
        print(f"{os.path.relpath(path, ROOT)}: {size} bytes, {len(song['order'])} orders")


if __name__ == "__main__":
    main()
