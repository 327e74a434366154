#!/usr/bin/env python3
"""Damaged, hostile and unreadable data and translation files, one at a time, through the real game.

Each row starts the game in a fresh folder whose other files are valid, starts a classic game, turns
a cell, closes with Ctrl+Q and checks that the game neither crashed nor hung and that every file it
could read, or could not read at all, is as it was.
    damaged_files.py <torvi binary> <compiled languages folder>
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

TORVI, LANGUAGES = sys.argv[1], sys.argv[2]
if "--inside" not in sys.argv:
    os.environ.setdefault("XDG_RUNTIME_DIR", os.path.join(tempfile.gettempdir(), f"runtime-{os.getuid()}"))
    os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    os.execvp("timeout", ["timeout", "900", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
                          sys.executable, __file__, TORVI, LANGUAGES, "--inside"])

MENU_SIDE = 402      # the framed play area on the main menu
PANEL = 70           # the time panel under the board
CLASSIC_ENTRY = (90, 57)  # the middle of the main menu's classic entry, in the play area


def utf16(text):
    data = text.encode("utf-16-be")
    return struct.pack(">I", len(data)) + data


def int32(*values):
    return b"".join(struct.pack(">i", v) for v in values)


VALID = {
    "game.dat": b"0\n2\n0\n0\n77\ntorvi_en.qm\n",
    "profiles.dat": int32(1, 0) + utf16("Keeper") + int32(2, 3, 0),
    "data.dat": b"".join(utf16(f"best{p}") + int32(300 * p) for p in range(1, 11))
    + b"".join(utf16(f"score{p}") + int32(100 - p) for p in range(1, 11)),
}
with open(os.path.join(LANGUAGES, "torvi_en.qm"), "rb") as f:
    VALID["languages/torvi_en.qm"] = f.read()
QM_MAGIC = VALID["languages/torvi_en.qm"][:16]

HOSTILE = {
    # Overflowing, negative and huge numbers, and a language name that climbs out of languages/.
    "game.dat": b"99999999999999999999\n2147483647\n-1\n-2147483648\n0\n../../../../../etc/passwd\n",
    # A count of 2^31 - 1, an index past the end, a profile at stage 99 and level -5, then a name
    # that claims nearly 4 GB.
    "profiles.dat": int32(2147483647, 7) + utf16("%1 %n \x00 \u202e") + int32(99, -5, -1)
    + b"\xff\xff\xff\xf0" + b"ab",
    # An odd string length, negative and extreme times, and a name that claims nearly 4 GB.
    "data.dat": b"\x00\x00\x00\x03abc" + int32(-1) + utf16("%1") + int32(-2147483648)
    + utf16("\ud7ff" * 3) + int32(2147483647) + b"\xff\xff\xff\xfe" + b"x" * 64,
    # The catalogue's magic, then blocks whose lengths run far past the end.
    "languages/torvi_en.qm": QM_MAGIC + b"\x42\xff\xff\xff\xf0" + b"\x69\x7f\xff\xff\xff" + b"\x2f" * 40,
}


def damage(kind, name, path):
    """Puts the damaged form of the file at path."""
    rng = random.Random(f"{kind}/{name}")
    valid = VALID[name]
    if kind == "folder":
        os.remove(path)
        os.mkdir(path)
        with open(os.path.join(path, "inside"), "wb") as f:
            f.write(valid)
        return
    content = {
        "truncated": valid[: len(valid) // 2],
        "empty": b"",
        "oversized": valid + bytes(rng.getrandbits(8) for _ in range(1 << 16)) * 64,
        "random": bytes(rng.getrandbits(8) for _ in range(2048)),
        "hostile": HOSTILE.get(name, b""),
        "unreadable": valid,
    }[kind]
    with open(path, "wb") as f:
        f.write(content)
    if kind == "unreadable":
        os.chmod(path, 0)


def snapshot(path):
    if os.path.isdir(path):
        return ("folder", sorted(os.listdir(path)))
    with open(path, "rb") as f:
        return ("file", f.read())


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30).stdout.split()


def visible(title):
    return xdotool("search", "--onlyvisible", "--name", f"^{title}$")


def geometry(window):
    values = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window))
    return int(values["WIDTH"]), int(values["HEIGHT"])


def click(window, x, y, button="1"):
    xdotool("mousemove", "--window", window, str(x), str(y))
    time.sleep(0.2)
    xdotool("click", "--window", window, button)
    time.sleep(0.3)


class Failure(Exception):
    pass


def play(folder, unreadable):
    command = [TORVI]
    if unreadable and os.geteuid() == 0:
        # Root reads everything; without these two capabilities a file of mode 000 stays shut.
        command = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search", TORVI]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 30
        main = None
        while main is None:
            if game.poll() is not None:
                raise Failure(f"the game ended at start with code {game.returncode}:\n"
                              + game.stderr.read().decode(errors="replace")[-4000:])
            if time.monotonic() > deadline:
                raise Failure("no main window within 30 s")
            for dialog in visible("Creating new profile"):
                xdotool("windowfocus", "--sync", dialog)
                xdotool("type", "--delay", "20", "Tester")
                xdotool("key", "Return")
            windows = visible("Torvi")
            if windows:
                main = windows[0]
            time.sleep(0.2)
        time.sleep(0.5)
        # A stored index that names no profile opens the profile window; choose with "&OK" as a player would.
        for window in visible("Profiles"):
            xdotool("windowfocus", "--sync", window)
            xdotool("key", "--clearmodifiers", "alt+o")
            time.sleep(0.5)
        if visible("Profiles"):
            raise Failure("the profile window did not close on OK")

        # A classic game, and three quarter turns of its middle cell in one direction: a solved
        # board (a game level of 0 shuffles nothing) never comes back to solved this way.
        width, height = geometry(main)
        toolbar = height - MENU_SIDE
        click(main, CLASSIC_ENTRY[0], toolbar + 1 + CLASSIC_ENTRY[1])
        time.sleep(0.7)
        if geometry(main) == (width, height):
            raise Failure("the classic game did not start (the window kept its main-menu size)")
        width, height = geometry(main)
        for _ in range(3):
            click(main, width // 2, toolbar + (height - toolbar - PANEL) // 2)
        if game.poll() is not None:
            raise Failure(f"the game ended while playing with code {game.returncode}")

        xdotool("windowfocus", "--sync", main)
        xdotool("key", "--clearmodifiers", "ctrl+q")
        deadline = time.monotonic() + 30
        while game.poll() is None:
            if time.monotonic() > deadline:
                raise Failure("the game did not end within 30 s of Ctrl+Q")
            time.sleep(1)
            # A failed save shows a message box; accept it.
            if game.poll() is None:
                xdotool("key", "Return")
        if game.returncode != 0:
            raise Failure(f"exit code {game.returncode}")
    finally:
        if game.poll() is None:
            game.kill()
        stderr = game.communicate()[1].decode(errors="replace")
    if "Sanitizer" in stderr or "runtime error" in stderr:
        raise Failure("sanitizer report:\n" + stderr[-4000:])


def run_row(kind, name, scratch):
    folder = os.path.join(scratch, f"{kind}-{name.replace('/', '-')}")
    shutil.copytree(LANGUAGES, os.path.join(folder, "languages"))
    for file, content in VALID.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(content)
    target = os.path.join(folder, name)
    damage(kind, name, target)
    before = {file: snapshot(os.path.join(folder, file)) for file in VALID if file != name}
    if kind in ("unreadable", "folder"):
        before[name] = snapshot(target) if kind == "folder" else ("file", VALID[name])
    if name == "languages/torvi_en.qm" and kind == "folder":
        # The options dialog lists the other catalogue only, finds no entry for the language that
        # start-up could not load, and so stores an empty language name: the next start loads none.
        before["game.dat"] = ("file", VALID["game.dat"].replace(b"torvi_en.qm", b""))
    try:
        play(folder, kind == "unreadable")
        if kind == "unreadable":
            os.chmod(target, 0o644)
        for file, state in before.items():
            if snapshot(os.path.join(folder, file)) != state:
                raise Failure(f"{file} changed")
    finally:
        if os.path.exists(target) and not os.path.isdir(target):
            os.chmod(target, 0o644)


def main():
    kinds = ["truncated", "empty", "oversized", "random", "hostile", "unreadable", "folder"]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for name in VALID:
            for kind in kinds:
                started = time.monotonic()
                try:
                    run_row(kind, name, scratch)
                    print(f"PASS {name} {kind} ({time.monotonic() - started:.1f} s)", flush=True)
                except Failure as failure:
                    failures.append(f"{name} {kind}: {failure}")
                    print(f"FAIL {name} {kind}: {failure}", flush=True)
    print(f"{len(VALID) * len(kinds) - len(failures)} of {len(VALID) * len(kinds)} rows passed")
    return 1 if failures else 0


sys.exit(main())
