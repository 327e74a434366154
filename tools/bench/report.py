"""Turns the raw figures of run.sh into the table of medians and ratios and checks the budgets.

Usage: report.py RESULTS_FOLDER ROUNDS   (exit status 1 when a budget is missed)
Each ratio is taken within one round, game against floor measured right after each other, and the median of
those ratios is reported, so that a machine that is busy for a while moves both sides alike.
"""
import csv
import statistics
import sys
from pathlib import Path

folder = Path(sys.argv[1])
rounds = range(1, int(sys.argv[2]) + 1)


def timings(kind, r):
    """(test, row) -> milliseconds per run, from one round's QtTest CSV output."""
    with open(folder / f"{kind}-{r}.csv", newline="") as f:
        return {(row[0], row[1]): float(row[3]) for row in csv.reader(f)}


board = [timings("board", r) for r in rounds]
floor = [timings("floor", r) for r in rounds]


def median(values):
    return statistics.median(values)


def game_ms(tests, row):
    return median([sum(b[(t, row)] for t in tests) for b in board])


def ratio(tests, floor_tests, row):
    return median([sum(b[(t, row)] for t in tests) / sum(f[(t, row)] for t in floor_tests)
                   for b, f in zip(board, floor)])


def number(name):
    return float((folder / name).read_text().split()[0])


def startup_ms(kind, r):
    return float((folder / f"startup-{kind}-{r}").read_text().split()[1])


failures = []


def check(label, value, limit, unit):
    ok = value < limit
    if not ok:
        failures.append(label)
    return f"{value:10.4g} {unit:<4} budget < {limit:g} {unit:<4} {'ok' if ok else 'MISSED'}"


lines = [f"Medians of {len(rounds)} rounds (each timing itself a median of 5 runs), 1024 x 768 desktop, grid on.", ""]
move = ["turn", "partialRedraw", "paint"]
for row, title in (("largest", "largest level (16 x 11, stage 5 level 24)"), ("classic", "classic level (3 x 3)")):
    lines.append(f"Board and play screen, {title}:")
    for test, label in (("levelLoad", "level load with set-up"), ("turn", "one turn with its colour refresh"),
                        ("checkWin", "CheckWin"), ("fullRedraw", "full redraw into the cache"),
                        ("partialRedraw", "3 x 3 partial redraw"), ("paint", "one paint of a running game")):
        text = f"  {label:<34} {game_ms([test], row):10.4g} ms"
        if test in ("fullRedraw", "partialRedraw", "paint"):
            floor_ms = median([f[(test, row)] for f in floor])
            text += f"   floor {floor_ms:8.4g} ms   ratio {ratio([test], [test], row):5.2f}"
        lines.append(text)
    lines.append("")

lines.append("Budgets on the largest level:")
for test, label in (("turn", "turn"), ("partialRedraw", "3 x 3 partial redraw"), ("paint", "one paint")):
    lines.append(f"  {label:<34} " + check(f"{label} time", game_ms([test], "largest"), 2, "ms"))
lines.append(f"  {'turn + partial redraw + paint':<34} " + check("move time", game_ms(move, "largest"), 2, "ms"))
for tests, floor_tests, label in ((["partialRedraw"], ["partialRedraw"], "partial redraw / floor"),
                                  (["paint"], ["paint"], "paint / floor"),
                                  (move, ["partialRedraw", "paint"], "turn + redraw + paint / floor")):
    lines.append(f"  {label:<34} " + check(f"{label}", ratio(tests, floor_tests, "largest"), 1.5, "x"))
lines.append(f"  {'full redraw':<34} " + check("full redraw time", game_ms(["fullRedraw"], "largest"), 30, "ms"))
lines.append(f"  {'full redraw / floor':<34} "
             + check("full redraw ratio", ratio(["fullRedraw"], ["fullRedraw"], "largest"), 1.5, "x"))
lines.append("")

game_start = median([startup_ms("game", r) for r in rounds])
floor_start = median([startup_ms("floor", r) for r in rounds])
start_ratio = median([startup_ms("game", r) / startup_ms("floor", r) for r in rounds])
game_rss = max(number(f"rss-game-{r}") for r in rounds) / 1024
floor_rss = max(number(f"rss-floor-{r}") for r in rounds) / 1024
lines.append("The torvi program under Xvfb (music off, profile present):")
lines.append(f"  start to mapped main window         {game_start:10.4g} ms   floor {floor_start:8.4g} ms")
lines.append(f"  {'start-up / floor':<34} " + check("start-up ratio", start_ratio, 1.5, "x"))
lines.append(f"  {'resident memory after start-up':<34} " + check("memory", game_rss, 45, "MiB")
             + f"   (floor {floor_rss:.1f} MiB, largest of the rounds)")
lines.append(f"  {'CPU idling 10 s on the main menu':<34} " + check("idle on the menu", number("idle-menu"), 1, "%"))
lines.append(f"  {'CPU idling 10 s in a classic game':<34} " + check("idle in a game", number("idle-game"), 1, "%"))
lines.append(f"  {'(floor idling 10 s)':<34} {number('idle-floor'):10.4g} %")
lines.append("")
lines.append("All budgets hold." if not failures else "Budgets missed: " + ", ".join(failures))
print("\n".join(lines))
sys.exit(1 if failures else 0)
