#!/usr/bin/env python3
"""The real game's saves under a file-size limit and when it is killed during its close: every data file is
afterwards whole, either its old bytes or the complete new ones.
    real_saves.py <torvi binary> <kill_at_call library>
"""
import os
import re
import resource
import shutil
import signal
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import realgame  # noqa: E402
from realgame import TABLES, Failure, int32, utf16  # noqa: E402

TORVI, KILL_AT_CALL = sys.argv[1], sys.argv[2]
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


def sanitizer_options_for_anyone(scratch):
    """A command prefix that points a sanitizer build at a copy of its suppressions file in the scratch folder,
    which any user can read: a file it cannot read stops the game at start."""
    options = os.environ.get("LSAN_OPTIONS", "")
    match = re.search(r"suppressions=([^:]+)", options)
    if not match:
        return ()
    copy = shutil.copy(match.group(1), os.path.join(scratch, "lsan.supp"))
    return ("env", "LSAN_OPTIONS=" + options.replace(match.group(0), "suppressions=" + copy))


def run_limit_row(row, scratch):
    limit, old, saved = row["limit"], row["old"], row["saved"]
    read_only_folder = row.get("read_only_folder", False)
    new = {name: volume_up(data) for name, data in old.items()}
    for name, fits in saved.items():
        assert (len(new[name]) <= limit) == fits, f"the row's {name} does not fit its limit as meant"
        # In place, the old bytes must fit where they stood to be put back.
        assert not read_only_folder or len(old[name]) <= limit, f"the row's old {name} does not fit its limit"
    folder, binary, prefix = scratch, TORVI, ()
    if read_only_folder:
        # The game and its folder where the user nobody reaches them; root ignores the folder's mode.
        os.chmod(scratch, 0o711)
        binary = shutil.copy(TORVI, os.path.join(scratch, "torvi"))
        prefix = sanitizer_options_for_anyone(scratch)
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
    game = realgame.Game(binary, folder, prefix=prefix, preexec_fn=limited)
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


# The close changes all three files: the volume key (game.dat), the profile chosen in the profile window that
# an unset index opens (profiles.dat), and the tables' stray tail that no save keeps (data.dat).
NAMES = ["Keeper", "Runner", "Sleeper"]
KILL_OLD = {"game.dat": settings(99), "profiles.dat": profiles(-1, NAMES), "data.dat": TABLES + b"\x7f" * 4096}
KILL_NEW = {"game.dat": volume_up(settings(99)), "profiles.dat": profiles(0, NAMES), "data.dat": TABLES}
KILL_ROUNDS = 4
# QSaveFile links its finished temporary file under such a name before it renames it over the data file.
TEMPORARY_COPY = re.compile(r"((?:game|profiles|data)\.dat)\.[A-Za-z0-9]{6}")


def close_game(folder, log, kill_at=None):
    """Starts the game on the old files with the kill library preloaded, makes its changes and closes it with
    Ctrl+Q; with kill_at, the library kills it just before that call of the ones that change the folder's
    files. Returns those calls as (function, file name), the last one the call it was killed before."""
    write_files(folder, KILL_OLD)
    asan = os.environ.get("ASAN_OPTIONS")
    environment = [f"LD_PRELOAD={KILL_AT_CALL}", f"TORVI_CALL_LOG={log}",
                   # A sanitizer build refuses a preloaded library ahead of its runtime unless told not to check.
                   f"ASAN_OPTIONS={asan + ':' if asan else ''}verify_asan_link_order=0"]
    if kill_at is not None:
        environment.append(f"TORVI_KILL_AT_CALL={kill_at}")
    game = realgame.Game(TORVI, folder, prefix=("env", *environment))
    try:
        game.main_window()
        game.choose_in_profile_window()
        game.keys("Up")
        # The calls are counted from the start, and the start has nothing to mend: all of them are the close's.
        if kill_at is None and read_calls(log):
            raise Failure(f"the game changed files before its close: {read_calls(log)}")
        game.quit()
        game.wait_end()
        expected_end = "exit code 0" if kill_at is None else "killed by signal SIGKILL"
        if realgame.describe_end(game.process.returncode) != expected_end:
            raise Failure(f"the close ended with {realgame.describe_end(game.process.returncode)}, not "
                          f"{expected_end}:\n{game.error_output()}")
    finally:
        game.finish()
    return read_calls(log)


def read_calls(log):
    """The calls the kill library logged, one "N FUNCTION PATH" line each, as (function, file name)."""
    if not os.path.exists(log):
        return []
    with open(log) as f:
        lines = f.read().splitlines()
    return [(function, os.path.basename(path)) for _, function, path in (line.split(" ", 2) for line in lines)]


def leftovers(folder):
    """The files besides the data files in the folder; each must be a complete copy of a new data file."""
    left = sorted(set(os.listdir(folder)) - set(FILES))
    for name in left:
        match = TEMPORARY_COPY.fullmatch(name)
        with open(os.path.join(folder, name), "rb") as f:
            if not match or f.read() != KILL_NEW[match.group(1)]:
                raise Failure(f"{name} was left, which is no complete copy of a new data file")
    return left


def run_kill_round(index, folder):
    """Closes the game once to count the calls of its close, then kills it just before every KILL_ROUNDS-th of
    them, from the index-th: each file must then be whole, new once the last call on it has run, else old."""
    def new_folder(name):
        os.mkdir(os.path.join(folder, name))
        return os.path.join(folder, name), os.path.join(folder, name + ".log")  # the log outside the game's folder

    counted, log = new_folder("count")
    close = close_game(counted, log)
    if check_whole(counted, KILL_OLD, KILL_NEW) != dict.fromkeys(FILES, "new") or leftovers(counted):
        raise Failure("a close that was not killed did not save every file and nothing else")
    # The number of calls after which each file holds its new bytes: the last one on it.
    whole_after = {name: n for n, (_, name) in enumerate(close, 1) if name in FILES}
    if set(whole_after) != set(FILES):
        raise Failure(f"the close made no counted call on {set(FILES) - set(whole_after)}; its calls: {close}")
    outcomes = []
    for kill_at in range(index + 1, len(close) + 1, KILL_ROUNDS):
        point = "killed before call {} of {} ({} {})".format(kill_at, len(close), *close[kill_at - 1])
        folder_killed, log = new_folder(f"call{kill_at}")
        expected = {name: "new" if whole_after[name] < kill_at else "old" for name in FILES}
        try:
            calls = close_game(folder_killed, log, kill_at)
            if [function for function, _ in calls] != [function for function, _ in close[:kill_at]]:
                raise Failure(f"its calls were not those of the close not killed: {calls}")
            states = check_whole(folder_killed, KILL_OLD, KILL_NEW)
            if states != expected:
                raise Failure(f"the files are {states}, not {expected}")
            left = leftovers(folder_killed)
        except Failure as failure:
            raise Failure(f"{point}: {failure}") from None
        new = [name for name in FILES if states[name] == "new"]
        outcome = "all old" if not new else "all new" if len(new) == len(FILES) else " and ".join(new) + " new"
        outcomes.append(f"{kill_at} ({close[kill_at - 1][0]}) {outcome}"
                        + "".join(f", left {TEMPORARY_COPY.fullmatch(name).group(1)}.XXXXXX" for name in left))
    print(f"  the close makes {len(close)} calls; kills before call " + "; ".join(outcomes), flush=True)


KILL_CASES = [f"killed during its close, round {k + 1} of {KILL_ROUNDS}" for k in range(KILL_ROUNDS)]


def run_case(case):
    with tempfile.TemporaryDirectory() as folder:
        if case in LIMIT_ROWS:
            run_limit_row(LIMIT_ROWS[case], folder)
        else:
            run_kill_round(KILL_CASES.index(case), folder)


CASES = KILL_CASES + list(LIMIT_ROWS)


sys.exit(realgame.run(CASES, run_case))
