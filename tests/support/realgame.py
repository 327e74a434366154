"""Drives the real game through xdotool, and runs a script's cases side by side, each worker under its own X server."""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

WITH_XSERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "with_xserver.sh")

MENU_SIDE = 402      # the framed play area on the main menu
PANEL = 70           # the time panel under the board
CLASSIC_ENTRY = (90, 57)  # the middle of the main menu's classic entry, in the play area
POLL = 0.03          # seconds between two looks at the windows while waiting for one
NAME_DIALOG = "Creating new profile"  # the first start asks for the player's name
SKIPPED_STATUS = 77  # the SKIP_RETURN_CODE of the real-game tests


class Failure(Exception):
    pass


class Skip(Exception):
    """A case that cannot test what it claims on this machine; the message says why."""


# The data files' encoding: Qt's data stream of version 7, big-endian.
def utf16(text):
    data = text.encode("utf-16-be")
    return struct.pack(">I", len(data)) + data


def int32(*values):
    return b"".join(struct.pack(">i", v) for v in values)


# Valid top-10 tables: ten classic times, then ten puzzle scores.
TABLES = b"".join(utf16(f"best{p}") + int32(300 * p) for p in range(1, 11)) \
    + b"".join(utf16(f"score{p}") + int32(100 - p) for p in range(1, 11))


def xdotool(*args, timeout=30):
    try:
        result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"xdotool {' '.join(args)} did not return within {timeout} s") from None
    return result.stdout.split()


def visible(title):
    return xdotool("search", "--onlyvisible", "--name", f"^{title}$")


def geometry(window):
    values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window))
    return int(values["WIDTH"]), int(values["HEIGHT"])


def wait_for(what, probe, timeout):
    """Returns probe()'s first true result; fails naming what did not happen within the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"{what} within {timeout} s")
        time.sleep(POLL)


def describe_end(code):
    if code < 0:
        return f"killed by signal {signal.Signals(-code).name}"
    return f"exit code {code}"


class Game:
    """One run of the game in a working folder; finish() always ends it and checks for sanitizer reports."""

    def __init__(self, binary, folder, prefix=(), preexec_fn=None):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy")
        # A file, not a pipe: nobody reads while the game runs, and a full pipe would stall it.
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen([*prefix, binary], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr, preexec_fn=preexec_fn)
        self.main = None

    def error_output(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")[-4000:]

    def check_running(self, stage):
        if self.process.poll() is not None:
            raise Failure(f"the game ended {stage}, {describe_end(self.process.returncode)}:\n{self.error_output()}")

    def main_window(self, timeout=60, name="Tester"):
        """Waits for the main window, giving the first-start dialog a name; the window's own dialogs are
        shown before it, so once it is visible they are too."""
        answered = False

        def probe():
            nonlocal answered
            self.check_running("at start")
            for dialog in visible(NAME_DIALOG):
                # Typing again would hide a game that lost or refused the first answer.
                if answered:
                    raise Failure(f'the "{NAME_DIALOG}" dialog opened again after it was answered')
                self.answer_name_dialog(dialog, name)
                answered = True
            windows = visible("Torvi")
            return windows[0] if windows else None
        self.main = wait_for("no main window", probe, timeout)
        return self.main

    def answer_name_dialog(self, dialog, name, timeout=60):
        """Types the name over the proposed one, presses Return and waits for the dialog to close."""
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("type", "--delay", "10", name)
        xdotool("key", "Return")

        def closed():
            self.check_running(f'while the "{NAME_DIALOG}" dialog was answered')
            return dialog not in visible(NAME_DIALOG)
        wait_for(f'the "{NAME_DIALOG}" dialog did not close after its name was typed and Return pressed', closed,
                 timeout)

    def choose_in_profile_window(self, timeout=20):
        """Accepts the profile window with "&OK" as a player would, when it is open."""
        for window in visible("Profiles"):
            xdotool("windowfocus", "--sync", window)
            xdotool("key", "--clearmodifiers", "alt+o")
            wait_for("the profile window did not close on OK", lambda: not visible("Profiles"), timeout)

    def play_classic(self, timeout=30):
        """Starts a classic game from the main menu and turns its middle cell three times."""
        width, height = geometry(self.main)
        toolbar = height - MENU_SIDE
        xdotool("mousemove", "--window", self.main, str(CLASSIC_ENTRY[0]), str(toolbar + 1 + CLASSIC_ENTRY[1]),
                "click", "1")

        def started():
            self.check_running("while starting the classic game")
            return geometry(self.main) != (width, height)
        wait_for("the classic game did not start (the window kept its main-menu size; does the game answer?)",
                 started, timeout)
        width, height = geometry(self.main)
        # Three quarter turns in one direction never bring a board back to what it was.
        for _ in range(3):
            xdotool("mousemove", "--window", self.main, str(width // 2),
                    str(toolbar + (height - toolbar - PANEL) // 2), "click", "1")
        self.check_running("while playing")

    def keys(self, *keys):
        xdotool("windowfocus", "--sync", self.main)
        xdotool("key", "--clearmodifiers", *keys)

    def quit(self):
        """Ctrl+Q on the main window."""
        self.keys("ctrl+q")

    def wait_end(self, timeout=60):
        """Waits for the game to end, accepting each message box it shows meanwhile; returns how many it showed."""
        boxes = set()

        def ended():
            if self.process.poll() is not None:
                return True
            for box in visible("(Torvi|Error!)"):
                if box != self.main and box not in boxes:
                    boxes.add(box)
                    xdotool("windowfocus", "--sync", box)
                    xdotool("key", "Return")
            return False
        wait_for("the game did not end (does it answer?)", ended, timeout)
        return len(boxes)

    def finish(self):
        """Kills a game still running; fails on a sanitizer report."""
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        output = self.error_output()
        self.stderr.close()
        if "Sanitizer" in output or "runtime error" in output:
            raise Failure("sanitizer report:\n" + output)


def run(cases, run_case, workers=4, timeout=600):
    """Runs the script's cases (names, each done by run_case(name), which raises Failure or Skip) over a few
    workers, each under its own X server, and prints one line per case and a summary; returns the exit status."""
    if "--worker" in sys.argv:
        at = sys.argv.index("--worker")
        index, count = int(sys.argv[at + 1]), int(sys.argv[at + 2])
        for name in cases[index::count]:
            started = time.monotonic()
            try:
                run_case(name)
                print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Failure as failure:
                print(f"FAIL {name}: {failure}", flush=True)
            except Skip as skip:
                print(f"SKIP {name}: {skip}", flush=True)
            except Exception:  # any other fault of the case still ends as a failing case, never the run
                error = "".join(traceback.format_exception_only(*sys.exc_info()[:2])).strip()
                print(f"FAIL {name}: unexpected error: {error}", flush=True)
        return 0

    os.environ.setdefault("XDG_RUNTIME_DIR", os.path.join(tempfile.gettempdir(), f"runtime-{os.getuid()}"))
    os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    workers = max(1, min(workers, len(cases), os.cpu_count() or 1))
    deadline = time.monotonic() + timeout
    runs = []
    for index in range(workers):
        output = tempfile.TemporaryFile(mode="w+")
        command = ["bash", WITH_XSERVER, sys.executable, os.path.abspath(sys.argv[0]), *sys.argv[1:],
                   "--worker", str(index), str(workers)]
        runs.append((subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT, start_new_session=True),
                     output))
    late = False
    for process, _ in runs:
        try:
            process.wait(timeout=max(0.0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            late = True
            os.killpg(process.pid, signal.SIGTERM)
            process.wait()
    failures = []
    skipped = []
    for index, (process, output) in enumerate(runs):
        output.seek(0)
        text = output.read()
        print(text, end="" if text.endswith("\n") or not text else "\n")
        lines = text.splitlines()
        for name in cases[index::workers]:
            if any(line.startswith(f"FAIL {name}:") for line in lines):
                failures.append(name)
            elif any(line.startswith(f"SKIP {name}:") for line in lines):
                skipped.append(name)
            elif not any(line.startswith(f"PASS {name} (") for line in lines):
                failures.append(name)
                reason = f"the run took more than {timeout} s" if late else \
                    f"its worker ended with {describe_end(process.returncode)} before it"
                print(f"FAIL {name}: not finished: {reason}")
    print(f"{len(cases) - len(failures) - len(skipped)} of {len(cases)} cases passed, {len(skipped)} skipped")
    for name in skipped:
        print(f"  skipped: {name}")
    for name in failures:
        print(f"  failed: {name}")
    # A run with cases skipped and none failed ends with the status CTest is told means "skipped".
    return 1 if failures else SKIPPED_STATUS if skipped else 0
