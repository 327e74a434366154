#!/usr/bin/env python3
"""Builds the puzzle level maps of resources/levels/levels1..5 from the sources in levels/."""
import argparse
import os
import sys

import families
from grid import BLACKS, EMPTY, colours_used, figure_cells, holes, inert_cells, map_text, with_black

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))

# The sizes W x H and how many levels of each every stage holds.
STAGE_SIZES = {
    1: {(3, 5): 36, (4, 4): 20, (5, 3): 18},
    2: {(5, 7): 11, (6, 6): 21, (7, 5): 9, (8, 4): 4},
    3: {(7, 7): 1, (7, 8): 12, (8, 7): 17, (9, 6): 4, (10, 5): 1},
    4: {(9, 12): 8, (11, 10): 2, (12, 9): 14},
    5: {(11, 16): 1, (12, 9): 2, (12, 15): 4, (15, 12): 15, (16, 11): 5},
}

# Levels whose trailing comma is left off, so the reader is exercised on both forms.
def keeps_trailing_comma(number):
    return number % 7 != 0


def black_indexes(levels):
    """Every other level with black cells writes them as 10, so the set holds both black indexes."""
    indexes = []
    black_levels = 0
    for lv in levels:
        has_black = any(v in BLACKS for row in lv.grid for v in row)
        indexes.append(BLACKS[1] if has_black and black_levels % 2 == 0 else BLACKS[0])
        black_levels += has_black
    return indexes


class Level:
    def __init__(self, name, grid, source):
        self.name = name
        self.grid = grid
        self.source = source

    @property
    def size(self):
        return len(self.grid[0]), len(self.grid)

    def difficulty(self):
        # More colours and more cells to search make the one shuffled cell harder to find;
        # holes give the eye landmarks.
        return figure_cells(self.grid) + 6 * len(colours_used(self.grid)) - holes(self.grid)


def parse_key(tokens, where):
    """'#' '0'  or  's' '0-4' (rows alternate)  's' '0|4' (columns)  's' '0\\4' (diagonal bands)."""
    if len(tokens) % 2:
        raise SystemExit(f"{where}: key needs pairs of a character and a colour")
    key = {}
    for ch, colours in zip(tokens[::2], tokens[1::2]):
        for sep, mode in (("-", "rows"), ("|", "cols"), ("\\", "diag")):
            if sep in colours:
                key[ch] = (mode, [int(v) for v in colours.split(sep)])
                break
        else:
            key[ch] = ("solid", [int(colours)])
    return key


def paint(art, key, where):
    grid = []
    for y, line in enumerate(art):
        row = []
        for x, ch in enumerate(line):
            if ch == ".":
                row.append(EMPTY)
                continue
            if ch not in key:
                raise SystemExit(f"{where}: '{ch}' has no colour in the key")
            mode, cols = key[ch]
            step = {"solid": 0, "rows": y, "cols": x, "diag": (x + y) // 2}[mode]
            row.append(cols[step % len(cols)])
        grid.append(row)
    if len({len(r) for r in grid}) != 1:
        raise SystemExit(f"{where}: rows of unequal length")
    return grid


def read_stage(path):
    """A stage source: 'level NAME' blocks (a 'key' line, then the art rows) and '@ family' lines."""
    levels = []
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        where = f"{os.path.basename(path)}:{i + 1}"
        if not line or line.startswith("#"):
            i += 1
        elif line.startswith("@"):
            name, grid = families.build(line[1:].split(), where)
            levels.append(Level(name, grid, where))
            i += 1
        elif line.startswith("level "):
            name = line[6:].strip()
            key_line = lines[i + 1].split()
            if not key_line or key_line[0] != "key":
                raise SystemExit(f"{where}: 'key' line expected after the level name")
            key = parse_key(key_line[1:], where)
            i += 2
            art = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith("#"):
                art.append(lines[i].strip())
                i += 1
            levels.append(Level(name, paint(art, key, where), where))
        else:
            raise SystemExit(f"{where}: cannot read '{line}'")
    return levels


def check_stage(stage, levels):
    problems = []
    counts = {}
    for lv in levels:
        counts[lv.size] = counts.get(lv.size, 0) + 1
        cells = figure_cells(lv.grid)
        inert = inert_cells(lv.grid)
        if cells == 0:
            problems.append(f"{lv.source} {lv.name}: no figure cells")
        if inert:
            problems.append(f"{lv.source} {lv.name}: {len(inert)} inert cells of {cells}: {inert}")
    if counts != STAGE_SIZES[stage]:
        want = STAGE_SIZES[stage]
        for size in sorted(set(counts) | set(want)):
            if counts.get(size, 0) != want.get(size, 0):
                problems.append(f"stage {stage}: {size[0]}x{size[1]}: {counts.get(size, 0)} levels, "
                                f"{want.get(size, 0)} wanted")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(REPO, "resources", "levels"),
                        help="folder that receives levels1 .. levels5")
    parser.add_argument("--report", action="store_true", help="list every level with its measures")
    args = parser.parse_args()

    problems = []
    stages = {}
    seen = {}
    for stage in STAGE_SIZES:
        levels = read_stage(os.path.join(HERE, "levels", f"stage{stage}.txt"))
        problems += check_stage(stage, levels)
        for lv in levels:
            fingerprint = repr(with_black(lv.grid, BLACKS[0]))  # 9 and 10 look alike
            if fingerprint in seen:
                problems.append(f"{lv.source} {lv.name}: same map as {seen[fingerprint]}")
            seen[fingerprint] = f"{lv.source} {lv.name}"
        stages[stage] = sorted(levels, key=lambda lv: (lv.difficulty(), lv.name))
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    for stage, levels in stages.items():
        folder = os.path.join(args.out, f"levels{stage}")
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.endswith(".map"):
                os.remove(os.path.join(folder, old))
        for number, (lv, black) in enumerate(zip(levels, black_indexes(levels)), 1):
            grade = 1 + 4 * (number - 1) // len(levels)
            text = map_text(with_black(lv.grid, black), grade, keeps_trailing_comma(number))
            with open(os.path.join(folder, f"{number}.map"), "wb") as f:
                f.write(text.encode("ascii"))
            if args.report:
                inert = len(inert_cells(lv.grid))
                print(f"{stage}/{number:2}.map {lv.size[0]:2}x{lv.size[1]:<2} cells {figure_cells(lv.grid):3} "
                      f"colours {len(colours_used(lv.grid))} holes {holes(lv.grid):3} inert {inert}  {lv.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
