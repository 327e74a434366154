#!/usr/bin/env python3
"""Damaged, hostile and unreadable data and translation files, one at a time, through the real game.

Each row starts the game in a fresh folder whose other files are valid, starts a classic game, turns
a cell, closes with Ctrl+Q and checks that the game neither crashed nor hung and that every file it
could read, or could not read at all, is as it was. The rows run on a few private X servers side by side.
An unreadable row is skipped, saying why, where no child of this run can be kept from reading a file.
    damaged_files.py <torvi binary> <compiled languages folder>
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import realgame  # noqa: E402
from realgame import TABLES, Failure, Skip, int32, utf16  # noqa: E402

TORVI, LANGUAGES = sys.argv[1], sys.argv[2]

VALID = {
    "game.dat": b"0\n2\n0\n0\n77\ntorvi_en.qm\n",
    "profiles.dat": int32(1, 0) + utf16("Keeper") + int32(2, 3, 0),
    "data.dat": TABLES,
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


# Game levels far too large to shuffle six turns for each: the largest that does not overflow when
# multiplied by six, one whose product wraps to a huge positive count, and the largest int.
HUGE_LEVELS = [357913941, 1073741823, 2147483647]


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
    if kind.startswith("level "):
        # Valid settings but for the game level.
        lines = valid.split(b"\n")
        lines[1] = kind.split()[1].encode()
        content = b"\n".join(lines)
    else:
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


# Exits with 13 (EACCES) when the file it is given cannot be opened for reading.
OPEN_PROBE = "import sys\ntry:\n    open(sys.argv[1], 'rb').close()\nexcept PermissionError:\n    sys.exit(13)"


def unreadable_prefix(scratch):
    """The command prefix under which the game cannot read a file of mode 000, checked on a child started
    through it. Without CAP_SETPCAP root's capability drop silently does nothing: the row is then skipped."""
    prefix = ()
    if os.geteuid() == 0:
        # Root reads everything; without these two capabilities a file of mode 000 stays shut.
        prefix = ("setpriv", "--bounding-set", "-dac_override,-dac_read_search")
    shut = os.path.join(scratch, "shut")
    with open(shut, "wb") as f:
        f.write(b"shut")
    os.chmod(shut, 0)
    command = [*prefix, sys.executable, "-c", OPEN_PROBE, shut]
    try:
        probe = subprocess.run(command, capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        raise Failure("the check whether a child can read a file of mode 000 did not end within 60 s") from None
    if probe.returncode == 13:
        return prefix
    if probe.returncode == 0:
        how = f"through '{' '.join(prefix)}' (does root lack CAP_SETPCAP?)" if prefix else \
            f"as user {os.geteuid()} (does it hold CAP_DAC_OVERRIDE?)"
        raise Skip(f"no file is unreadable to the game here: a child started {how} read a file of mode 000")
    raise Failure(f"the check whether a child can read a file of mode 000 ended with "
                  f"{realgame.describe_end(probe.returncode)}:\n{probe.stderr}")


def play(folder, prefix):
    game = realgame.Game(TORVI, folder, prefix)
    try:
        game.main_window()
        # A stored index that names no profile opens the profile window.
        game.choose_in_profile_window()
        game.play_classic()
        game.quit()
        # A failed save shows a message box, which is accepted.
        game.wait_end()
        if game.process.returncode != 0:
            raise Failure(realgame.describe_end(game.process.returncode) + ":\n" + game.error_output())
    finally:
        game.finish()


def run_row(name, kind, scratch):
    prefix = unreadable_prefix(scratch) if kind == "unreadable" else ()
    folder = os.path.join(scratch, "game")
    shutil.copytree(LANGUAGES, os.path.join(folder, "languages"))
    for file, content in VALID.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(content)
    target = os.path.join(folder, name)
    damage(kind, name, target)
    before = {file: snapshot(os.path.join(folder, file)) for file in VALID if file != name}
    if kind in ("unreadable", "folder"):
        before[name] = snapshot(target) if kind == "folder" else ("file", VALID[name])
    if kind.startswith("level "):
        # Read, used and written back as it stands.
        before[name] = snapshot(target)
    if name == "languages/torvi_en.qm" and kind == "folder":
        # The options dialog lists the other catalogue only, finds no entry for the language that
        # start-up could not load, and so stores an empty language name: the next start loads none.
        before["game.dat"] = ("file", VALID["game.dat"].replace(b"torvi_en.qm", b""))
    try:
        play(folder, prefix)
        if kind == "unreadable":
            os.chmod(target, 0o644)
        for file, state in before.items():
            if snapshot(os.path.join(folder, file)) != state:
                raise Failure(f"{file} changed")
    finally:
        if os.path.exists(target) and not os.path.isdir(target):
            os.chmod(target, 0o644)


KINDS = ["truncated", "empty", "oversized", "random", "hostile", "unreadable", "folder"]
ROWS = {f"{name} {kind}": (name, kind) for name in VALID for kind in KINDS}
# Each starts a classic game, whose shuffle must stay short.
ROWS.update({f"game.dat level {level}": ("game.dat", f"level {level}") for level in HUGE_LEVELS})


def run_case(row):
    with tempfile.TemporaryDirectory() as scratch:
        run_row(*ROWS[row], scratch)


sys.exit(realgame.run(list(ROWS), run_case))
