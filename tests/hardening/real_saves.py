#!/usr/bin/env python3
"""The real game's saves under a file-size limit and when it is killed during its close: every data file is
afterwards whole, either its old bytes or the complete new ones.
    real_saves.py <torvi binary>
"""
import ctypes
import os
import resource
import shutil
import select
import signal
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import realgame  # noqa: E402
from realgame import TABLES, Failure, int32, utf16  # noqa: E402

TORVI = sys.argv[1]
FILES = ("game.dat", "profiles.dat", "data.dat")
NOBODY = 65534


def settings(volume, language="torvi_en.qm"):
    return f"0\n0\n0\n0\n{volume}\n{language}\n".encode()


def profiles(index, names):
    return int32(len(names), index) + b"".join(utf16(name) + int32(1, 1, 0) for name in names)


def write_files(folder, contents):
    for name, data in contents.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def check_whole(folder, old, new):
    """Fails unless each file holds its old or its new bytes; returns {file: "old" or "new"}."""
    states = {}
    for name in FILES:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            raise Failure(f"{name} is missing")
        with open(path, "rb") as f:
            data = f.read()
        if data == new[name]:
            states[name] = "new"
        elif data == old[name]:
            states[name] = "old"
        else:
            raise Failure(f"{name} is neither the old nor the new file ({len(data)} bytes; old {len(old[name])}, "
                          f"new {len(new[name])})")
    return states


# A file-size limit: the save that would pass it fails as a short write, which the game notices. A killed game
# would lose every save after it, and the one cut at the limit.
LIMIT_ROWS = {
    # The volume key takes the volume from 99 to 114: one byte more than the limit allows.
    "size limit passed by the grown game.dat": dict(
        limit=len(settings(99, "x" * 2000)),
        old={"game.dat": settings(99, "x" * 2000), "profiles.dat": profiles(0, ["Keeper"]), "data.dat": TABLES},
        saved={"game.dat": False, "profiles.dat": True, "data.dat": True}),
    # The profiles and the tables fail silently; the settings still save.
    "size limit below profiles.dat and data.dat": dict(
        limit=300,
        old={"game.dat": settings(77), "profiles.dat": profiles(0, ["K" * 200]), "data.dat": TABLES},
        saved={"game.dat": True, "profiles.dat": False, "data.dat": False}),
    # A folder that cannot hold a temporary file: the saves go in place, and the one cut at the limit must
    # get its old bytes back. Run as the user nobody, whom the folder's mode binds.
    "read-only folder, size limit passed by the grown game.dat": dict(
        limit=len(settings(99, "x" * 2000)), read_only_folder=True,
        old={"game.dat": settings(99, "x" * 2000), "profiles.dat": profiles(0, ["Keeper"]), "data.dat": TABLES},
        saved={"game.dat": False, "profiles.dat": True, "data.dat": True}),
}


def volume_up(data):
    """The settings file after one press of the volume key (a step of 15); other files stay as they are."""
    return data.replace(b"\n99\n", b"\n114\n").replace(b"\n77\n", b"\n92\n")


def caught_and_ignored(pid, signal_number):
    """Whether the process catches the signal, and whether it ignores it (the masks of /proc/<pid>/status)."""
    with open(f"/proc/{pid}/status") as status:
        masks = dict(line.split(":\t", 1) for line in status if line.startswith(("SigIgn", "SigCgt")))
    bit = 1 << (signal_number - 1)
    return bool(int(masks["SigCgt"], 16) & bit), bool(int(masks["SigIgn"], 16) & bit)


def run_limit_row(row, scratch):
    limit, old, saved = row["limit"], row["old"], row["saved"]
    read_only_folder = row.get("read_only_folder", False)
    new = {name: volume_up(data) for name, data in old.items()}
    for name, fits in saved.items():
        assert (len(new[name]) <= limit) == fits, f"the row's {name} does not fit its limit as meant"
        # In place, the old bytes must fit where they stood to be put back.
        assert not read_only_folder or len(old[name]) <= limit, f"the row's old {name} does not fit its limit"
    folder, binary = scratch, TORVI
    if read_only_folder:
        # The game and its folder where the user nobody reaches them; root ignores the folder's mode.
        os.chmod(scratch, 0o711)
        binary = shutil.copy(TORVI, os.path.join(scratch, "torvi"))
        folder = os.path.join(scratch, "work")
        os.mkdir(folder)
    write_files(folder, old)
    if read_only_folder:
        for name in FILES:
            os.chmod(os.path.join(folder, name), 0o666)
        os.chmod(folder, 0o555)

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        if read_only_folder and os.getuid() == 0:
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)
    game = realgame.Game(binary, folder, preexec_fn=limited)
    try:
        game.main_window()
        # The game catches the signal rather than ignore it, so the programs it starts get the default action.
        caught, ignored = caught_and_ignored(game.process.pid, signal.SIGXFSZ)
        if ignored or not caught:
            raise Failure(f"the game {'ignores' if ignored else 'does not catch'} SIGXFSZ")
        game.keys("Up")
        game.quit()
        boxes = game.wait_end()
        if game.process.returncode != 0:
            raise Failure(f"the game ended ({realgame.describe_end(game.process.returncode)}) while saving "
                          f"under a size limit of {limit} bytes:\n{game.error_output()}")
    finally:
        game.finish()
    # Only a settings file that cannot be written is reported, with "Error write settings .".
    expected_boxes = 0 if saved["game.dat"] else 1
    if boxes != expected_boxes:
        raise Failure(f"{boxes} message boxes at close, not {expected_boxes}")
    states = check_whole(folder, old, new)
    for name, fits in saved.items():
        wanted = "new" if fits else "old"
        if states[name] != wanted and old[name] != new[name]:
            raise Failure(f"{name} is the {states[name]} file, not the {wanted} one, although its save "
                          + ("fits" if fits else "passes") + " the limit")


class FolderWatch:
    """Changes to the files of one folder, as they happen (inotify)."""
    IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x2, 0x8, 0x80, 0x100, 0x200

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        mask = self.IN_MODIFY | self.IN_CLOSE_WRITE | self.IN_MOVED_TO | self.IN_CREATE | self.IN_DELETE
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.fsencode(folder), mask) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def events(self, timeout):
        """Waits up to timeout seconds; returns the (mask, file name) of the changes that came, maybe none."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return []
        data = os.read(self.fd, 1 << 16)
        events = []
        while data:
            _, mask, _, length = struct.unpack_from("iIII", data)
            events.append((mask, data[16:16 + length].rstrip(b"\0").decode()))
            data = data[16 + length:]
        return events

    def close(self):
        os.close(self.fd)


# The close changes all three files: the volume key (game.dat), the profile chosen in the profile window that
# an unset index opens (profiles.dat), and the tables' stray tail that no save keeps (data.dat). Many long
# names make the profiles file large, so its save takes a while and a kill can land inside it.
NAMES = [f"{p:03}" + "n" * 997 for p in range(1000)]
KILL_OLD = {"game.dat": settings(99), "profiles.dat": profiles(-1, NAMES), "data.dat": TABLES + b"\x7f" * 4096}
KILL_NEW = {"game.dat": volume_up(settings(99)), "profiles.dat": profiles(0, NAMES), "data.dat": TABLES}
KILL_ROUNDS = 4
KILLS_PER_ROUND = 6


def close_game(folder, delay=None):
    """Starts the game on the old files, makes its changes and closes it with Ctrl+Q. With a delay, kills it
    that many seconds after its first change to a file; returns the seconds from that change to the last save."""
    write_files(folder, KILL_OLD)
    game = realgame.Game(TORVI, folder)
    watch = None
    try:
        game.main_window()
        game.choose_in_profile_window()
        watch = FolderWatch(folder)
        game.keys("Up", "ctrl+q")
        events = watch.events(60)
        if not events:
            game.check_running("before saving")
            raise Failure("no file changed within 60 s of Ctrl+Q")
        first = time.monotonic()
        if delay is not None:
            time.sleep(delay)
            game.process.send_signal(signal.SIGKILL)
            game.process.wait()
            return None
        # The tables are saved last.
        last_save = (FolderWatch.IN_MOVED_TO, FolderWatch.IN_CLOSE_WRITE)
        while not any(name == "data.dat" and mask & m for mask, name in events for m in last_save):
            events = watch.events(60)
            if not events:
                raise Failure("data.dat was not saved within 60 s of the first save")
        took = time.monotonic() - first
        game.wait_end()
        if game.process.returncode != 0:
            raise Failure(f"the close ended ({realgame.describe_end(game.process.returncode)})")
        return took
    finally:
        if watch:
            watch.close()
        game.finish()


def run_kill_round(index, folder):
    took = close_game(folder)
    if check_whole(folder, KILL_OLD, KILL_NEW) != dict.fromkeys(FILES, "new"):
        raise Failure("a close that was not killed did not save every file")
    # Each round takes every fourth delay, from the first change to a quarter past the last save.
    count = KILL_ROUNDS * KILLS_PER_ROUND
    spread = [took * 1.25 * (k * KILL_ROUNDS + index) / count for k in range(KILLS_PER_ROUND)]
    early, late = 0.0, None  # the latest kill that found every file old, the earliest that found every file new
    inside = False
    outcomes = []
    for attempt in range(KILLS_PER_ROUND + 8):
        if attempt < KILLS_PER_ROUND:
            delay = spread[attempt]
        elif inside:
            break
        else:
            # Saving ran faster or slower than measured: close in on the moment between the two.
            delay = (early + late) / 2 if late is not None else max(2 * early, took)
        close_game(folder, delay)
        try:
            states = set(check_whole(folder, KILL_OLD, KILL_NEW).values())
        except Failure as failure:
            raise Failure(f"killed {delay * 1000:.1f} ms after the first save: {failure}") from None
        outcome = "mixed" if len(states) == 2 else f"all {states.pop()}"
        outcomes.append(f"{delay * 1000:.1f} ms {outcome}")
        if outcome == "all old":
            early = max(early, delay)
        elif outcome == "all new":
            late = delay if late is None else min(late, delay)
        else:
            inside = True
    print(f"  saving took {took * 1000:.1f} ms; kills after the first save at " + ", ".join(outcomes), flush=True)
    # Kills that all came before or after the saves would prove nothing.
    if not inside:
        raise Failure(f"no kill landed between the first and the last save (saving took {took * 1000:.1f} ms)")


KILL_CASES = [f"killed during its close, round {k + 1} of {KILL_ROUNDS}" for k in range(KILL_ROUNDS)]


def run_case(case):
    with tempfile.TemporaryDirectory() as folder:
        if case in LIMIT_ROWS:
            run_limit_row(LIMIT_ROWS[case], folder)
        else:
            run_kill_round(KILL_CASES.index(case), folder)


CASES = KILL_CASES + list(LIMIT_ROWS)


sys.exit(realgame.run(CASES, run_case))
