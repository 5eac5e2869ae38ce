"""Runs the real splashlaunch program in folders the tests write, under its
own Xvfb, and looks at what it did: the exit status, the message it showed,
what it started (through the argv recorder) and what is on screen."""

import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zlib

BIN = os.environ.get("SPLASHLAUNCH_BIN", "")
RECORDER = os.environ.get("ARGV_RECORDER", "")

# A working set of items: a 400 x 300 splash, centred, two seconds, text
# bar and progress bar, opening a file beside the program.
DEFAULT_ITEMS = {
    4: '"readme.txt"', 6: '"viewer"', 8: '"NORMAL"', 10: "#TRUE#",
    12: "400", 14: "300", 16: '"Center"', 18: '"Center"',
    20: "2", 22: "#FALSE#", 26: "#TRUE#", 28: "#TRUE#",
    30: '"Starting the demo"', 32: "1", 34: '"Left"', 36: "16711935",
    38: "#TRUE#", 40: "10", 42: "16776960", 44: '"project"',
    46: '"current"', 48: '"without shell"',
}


def settings_text(items, count=48, line_end="\r\n"):
    lines = []
    for i in range(1, count + 1):
        lines.append(items.get(i, '"label %d"' % i))
    return line_end.join(lines) + line_end


def write_png(path, width, height, pixel):
    """A PNG drawn by pixel(x, y) -> (r, g, b), without any image library."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def quadrants(width, height):
    """Red, green, blue and yellow quarters: easy to find on screen."""
    def pixel(x, y):
        left, top = x < width // 2, y < height // 2
        return {(True, True): (255, 0, 0), (False, True): (0, 255, 0),
                (True, False): (0, 0, 255), (False, False): (255, 255, 0)}[(left, top)]
    return pixel


class Display:
    """An Xvfb of our own, on a display number it picks itself."""

    def __init__(self, size="1280x1024", depth=24):
        self._start(["Xvfb", "-screen", "0", "%sx%d" % (size, depth)])

    def _start(self, server, env=None):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            [*server, "-displayfd", str(write), "-nolisten", "tcp"], env=env,
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as r:
            while not number.endswith(b"\n"):
                b = r.read(1)
                if not b:
                    break
                number += b
        self.name = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)

    def env(self):
        return {"DISPLAY": self.name}

    def screenshot(self):
        """The whole screen as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-display", self.name, "-window", "root", "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        # P6\n<w> <h>\n<max>\n<data>
        parts = data.split(b"\n", 3)
        width, height = map(int, parts[1].split())
        return Screenshot(width, height, parts[3])

    def xdotool(self, *args, check=True):
        return subprocess.run(["xdotool", *args], env={**os.environ, **self.env()},
                              capture_output=True, text=True, check=check)

    def press_escape(self, window):
        # The program ends on the press, so the release finds no window and
        # xdotool reports that; it is no failure here. The press may have
        # gone through XTEST, though, and a server that is not reset when
        # the program leaves would keep Esc down and take the next press for
        # a repeat; a release sent to no window in particular lets it go.
        self.xdotool("key", "--window", window, "Escape", check=False)
        self.xdotool("keyup", "Escape", check=False)

    def wait_for_window(self, pid, timeout=60):
        """The id of a mapped window of process `pid`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            r = self.xdotool("search", "--onlyvisible", "--pid", str(pid), check=False)
            ids = r.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.05)
        raise AssertionError("no window of process %d appeared" % pid)

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


class NestedDisplay(Display):
    """An Xephyr shown on `host`, started with `arguments` (its screens and
    extensions)."""

    def __init__(self, host, *arguments):
        self._start(["Xephyr", *arguments], env={**os.environ, **host.env()})


class Screenshot:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb)


def near(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class Launcher:
    """A folder holding the real program under `name` beside `name content`."""

    def __init__(self, items=None, name="start", folder="launcher", picture=(400, 300)):
        self.tmp = tempfile.mkdtemp(prefix="splashlaunch-it-")
        self.folder = os.path.join(self.tmp, folder)
        self.content = os.path.join(self.folder, name + " content")
        os.makedirs(self.content)
        self.program = os.path.join(self.folder, name)
        shutil.copy(BIN, self.program)
        self.record = os.path.join(self.tmp, "argv.jsonl")
        self.items = dict(DEFAULT_ITEMS)
        self.items.update(items or {})
        self.write_settings()
        if picture:
            write_png(os.path.join(self.content, "splash.jpg"), *picture, quadrants(*picture))
        with open(os.path.join(self.folder, "readme.txt"), "w") as f:
            f.write("hello\n")
        self.xdg_env = self._fake_desktop()

    def write_settings(self, text=None):
        """Writes QRS.dat from self.items, or the given text or bytes."""
        if text is None:
            text = settings_text(self.items)
        if isinstance(text, str):
            text = text.encode("utf-8")
        with open(os.path.join(self.content, "QRS.dat"), "wb") as f:
            f.write(text)

    def _fake_desktop(self):
        """xdg-open's default for text/plain and mailto: is the argv recorder."""
        data = os.path.join(self.tmp, "xdg-data")
        config = os.path.join(self.tmp, "xdg-config")
        os.makedirs(os.path.join(data, "applications"))
        os.makedirs(config)
        with open(os.path.join(data, "applications", "recorder.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                    "Exec=%s %%u\nMimeType=text/plain;x-scheme-handler/mailto;\n" % RECORDER)
        with open(os.path.join(config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\ntext/plain=recorder.desktop\n"
                    "x-scheme-handler/mailto=recorder.desktop\n")
        return {"XDG_DATA_HOME": data, "XDG_CONFIG_HOME": config,
                "XDG_CURRENT_DESKTOP": "", "DESKTOP_SESSION": ""}

    def start(self, display=None, cwd=None, env=None, prefix=(), stderr=subprocess.PIPE,
              program=None):
        """Starts the program, after the command `prefix` when one is given
        (one that execs it, so the process is still the program's), by the
        path `program` when one is given."""
        full = dict(os.environ)
        full.pop("DISPLAY", None)
        full.update(self.xdg_env)
        full["ARGV_RECORDER_OUT"] = self.record
        if display:
            full.update(display.env())
        full.update(env or {})
        return subprocess.Popen([*prefix, program or self.program], cwd=cwd or self.tmp, env=full,
                                stdout=subprocess.PIPE, stderr=stderr, text=True)

    def launches(self, settle=0.5):
        """Every start the recorder saw, after giving a spawned child time."""
        time.sleep(settle)
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            return [json.loads(line) for line in f if line.strip()]

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


class IntegrationCase(unittest.TestCase):
    """Gives each test a display and cleans up launchers."""

    display_size = "1280x1024"

    @classmethod
    def setUpClass(cls):
        if not BIN or not RECORDER:
            raise unittest.SkipTest("SPLASHLAUNCH_BIN and ARGV_RECORDER must be set")
        cls.display = Display(cls.display_size)

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def launcher(self, *args, **kwargs):
        l = Launcher(*args, **kwargs)
        self.addCleanup(l.close)
        return l

    def finish(self, proc, timeout=60):
        """Waits for the program; returns (status, stderr)."""
        try:
            _, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            _, err = proc.communicate()
            self.fail("the program did not end; stderr: " + err)
        return proc.returncode, err

    def dismiss_message(self, proc, timeout=60):
        """Finds the failure window and presses Return on it. A failure
        after the splash has shown stands over the splash, so each of the
        program's windows gets the key; the splash ignores it meanwhile."""
        window = self.display.wait_for_window(proc.pid, timeout)
        deadline = time.monotonic() + timeout
        while proc.poll() is None and time.monotonic() < deadline:
            found = self.display.xdotool("search", "--onlyvisible", "--pid", str(proc.pid),
                                         check=False).stdout.split()
            for each in found or [window]:
                self.display.xdotool("key", "--window", each, "Return", check=False)
            time.sleep(0.2)
        return window
