"""What splashlaunch.ini changes, against the real Windows program under Wine
and its own Xvfb: a target started with the splash, a splash that stays
until a window of the started program shows or the program ends, the
longest wait, the folder the target starts in, and a second start.

The started program is the Windows recorder (tests/windows), told by its
environment when to show a window titled "recorded target", whether a child
of it shows it, or with which status it ends without one."""

import json
import os
import re
import subprocess
import tempfile
import time
import unittest

from harness import near
from test_windows import NO_SPLASH, RUN_VIEWER, SPLASH, WINE_RUN, Recorder, WineCase, windows_path

TARGET = "recorded target"
# The progress bar's colour (item 42 of the default items, a BGR number).
BAR = (0, 255, 255)
WAITS = "[launch]\nstart = with splash\nclose = when window shows\n"
# The target opened through the shell, by the association test_shell_open
# sets up: notes.slrec beside the program.
OPEN_NOTES = {48: '"without shell"', 44: '"project"', 4: '"notes.slrec"'}


class LaunchOptionsCase(WineCase):
    def setUp(self):
        for recorder in ("viewer.exe", "opener.exe"):
            self.addCleanup(self.wine, "taskkill", "/f", "/im", recorder)

    def start(self, launcher, env=None, cwd=None):
        # Standard error goes to a file: Wine hands it on to what the
        # launcher starts, and a pipe would stay open while that runs.
        errors = tempfile.TemporaryFile("w+", encoding="utf-8")
        self.addCleanup(errors.close)
        proc = launcher.start(self.display, env=env, cwd=cwd, stderr=errors)
        proc.errors = errors

        def stop():
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.addCleanup(stop)
        return proc

    def finish(self, proc, timeout=120):
        """Waits for the program; returns (status, stderr)."""
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            self.fail("the program did not end")
        proc.errors.seek(0)
        return proc.returncode, proc.errors.read()

    def open_with_recorder(self, launcher, name="notes.slrec"):
        """Files ending in .slrec open with a recorder, opener.exe; one such
        file, `name`, is written in the launcher's folder."""
        opener = Recorder(os.path.join(launcher.tmp, "opener.exe"))
        command = '"%s" "%%1"' % windows_path(os.path.join(launcher.tmp, "opener.exe"))
        self.wine("reg", "add", r"HKCR\.slrec", "/ve", "/d", "splashlaunch.slrec", "/f", check=True)
        self.wine("reg", "add", r"HKCR\splashlaunch.slrec\shell\open\command", "/ve", "/d", command,
                  "/f", check=True)
        path = os.path.join(launcher.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("notes\n")
        return opener

    def wait_for_target_window(self, timeout=120):
        """Waits for the recorder's window; until it shows, the splash must
        stay. The splash is looked at first: it closes only after the
        window has shown, which then is still there."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            splash = self.visible("start")
            if self.visible(TARGET):
                return
            self.assertTrue(splash, "the splash closed before the started program's window showed")
            time.sleep(0.1)
        self.fail("no window titled %r appeared" % TARGET)


class Waiting(LaunchOptionsCase):
    def test_the_splash_closes_once_the_window_has_shown(self):
        # start, duration, what the recorder is told, whether the countdown
        # still runs when the window shows (the bar reaches its end after it)
        cases = (("with splash", 6, {"RECORDER_WINDOW_AFTER": "0"}, True),
                 ("with splash", 2, {"RECORDER_WINDOW_AFTER": "4000"}, False),
                 ("after splash", 2,
                  {"RECORDER_WINDOW_AFTER": "3000", "RECORDER_WINDOW_IN_CHILD": "1"}, False))
        for start, duration, env, counting in cases:
            with self.subTest(start=start, duration=duration, **env):
                l = self.launcher({**SPLASH, 20: str(duration)})
                l.write_options("[launch]\nstart = %s\nclose = when window shows\n" % start)
                proc = self.start(l, env)
                x, y, _, _ = self.display.geometry(self.wait_for_window("start"))
                self.wait_for_target_window()
                if counting:
                    got = self.wait_for_pixel(x + 390, y + 305, BAR, timeout=60)
                    self.assertTrue(near(got, BAR), "the splash closed before the countdown ended")
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                self.assertEqual(self.visible("start"), [])
                self.assertEqual(len(l.viewer.runs()), 1)
                # So that the next row's window is its own.
                self.wine("taskkill", "/f", "/im", "viewer.exe")

    def test_a_program_that_ends_before_its_window_shows(self):
        # How it is started, its status, what standard error says ({folder}
        # the program's folder); no words: the splash closes quietly. The
        # countdown is far longer than the test waits.
        cases = (("command line", "3",
                  ['The started program "{folder}\\viewer.exe" ended with status 3']),
                 ("command line", "0", []),
                 ("shell", "3",
                  ['The program that opened "{folder}\\notes.slrec" ended with status 3']))
        for how, code, needles in cases:
            with self.subTest(how=how, status=code):
                l = self.launcher({**SPLASH, 20: "120", **(OPEN_NOTES if how == "shell" else {})})
                if how == "shell":
                    self.open_with_recorder(l)
                l.write_options(WAITS)
                proc = self.start(l, {"RECORDER_WINDOW_AFTER": "1000", "RECORDER_EXIT": code})
                if needles:
                    self.dismiss_message(proc)
                status, err = self.finish(proc)
                if needles:
                    self.assertEqual(status, 1, err)
                    for needle in needles:
                        self.assertIn(needle.format(folder=windows_path(l.folder)), err)
                else:
                    self.assertEqual((status, err), (0, ""))

    def test_the_longest_wait_ends_the_splash(self):
        for how in ("command line", "shell"):
            with self.subTest(how=how):
                l = self.launcher({**SPLASH, 20: "1", **(OPEN_NOTES if how == "shell" else {})})
                if how == "shell":
                    self.open_with_recorder(l)
                l.write_options("[launch]\nclose = when window shows\nlongest = 2\n")
                # A window far later than the test waits: none, for the launcher.
                proc = self.start(l, {"RECORDER_WINDOW_AFTER": "600000"})
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertIn("within 2 seconds", lines[0])
                self.assertIn(windows_path(l.content) + "\\splashlaunch.ini", lines[0])


class WorkingFolder(LaunchOptionsCase):
    def test_the_folder_the_target_starts_in(self):
        # working folder, where the target lies, the folder it starts in
        # ({tmp} the folder the launcher is started in, {folder} its own)
        cases = (("as started", "viewer.exe", "{tmp}"),
                 ("launcher", "bin\\viewer.exe", "{folder}"),
                 ("target", "bin\\viewer.exe", "{folder}\\bin"),
                 ("target", "docs\\notes.slrec", "{folder}\\docs"))
        for working_folder, target, expected in cases:
            with self.subTest(working_folder=working_folder, target=target):
                opened = target.endswith(".slrec")
                items = {**OPEN_NOTES, 4: '"%s"' % target} if opened else \
                    {**RUN_VIEWER, 6: '"%s"' % target}
                l = self.launcher({**NO_SPLASH, **items})
                if opened:
                    self.open_with_recorder(l, target.replace("\\", "/"))
                else:
                    os.makedirs(os.path.join(l.folder, "bin"))
                    Recorder(os.path.join(l.folder, "bin", "viewer.exe"))
                l.write_options("[launch]\nworking folder = %s\n" % working_folder)
                record = os.path.join(l.tmp, "start.jsonl")
                status, err = self.finish(
                    self.start(l, {"RECORDER_START_OUT": windows_path(record)}, cwd=l.tmp))
                self.assertEqual(status, 0, err)
                deadline = time.monotonic() + 120
                while not os.path.exists(record) and time.monotonic() < deadline:
                    time.sleep(0.1)
                with open(record, encoding="utf-8") as f:
                    starts = [json.loads(line) for line in f if line.strip()]
                self.assertEqual(len(starts), 1, starts)
                self.assertEqual(starts[0]["cwd"], expected.format(tmp=windows_path(l.tmp),
                                                                   folder=windows_path(l.folder)))


class SecondStart(LaunchOptionsCase):
    def stacking(self, titles):
        """The visible windows of these titles, the topmost first."""
        shown = {int(w): title for title in titles for w in self.visible(title)}
        tree = subprocess.run(["xwininfo", "-root", "-children"],
                              env={**os.environ, **self.display.env()},
                              capture_output=True, text=True, check=True).stdout
        order = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M)]
        return [shown[w] for w in order if w in shown]

    def wait_for_stacking(self, titles, timeout=120):
        deadline = time.monotonic() + timeout
        while self.stacking(titles) != titles:
            self.assertLess(time.monotonic(), deadline, self.stacking(titles))
            time.sleep(0.1)

    def cover_the_splash(self, launcher):
        """Another program's window, shown over the splash."""
        other = os.path.join(launcher.tmp, "other.exe")
        Recorder(other)
        proc = subprocess.Popen([WINE_RUN, other], env={**os.environ, **self.display.env(),
                                                        "RECORDER_WINDOW_AFTER": "0"},
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.addCleanup(proc.wait)
        self.addCleanup(self.wine, "taskkill", "/f", "/im", "other.exe")
        self.wait_for_window(TARGET)
        self.wait_for_stacking([TARGET, "start"])

    def test_a_second_start_while_the_splash_shows(self):
        # second start, the splashes then shown
        for second_start, splashes in (("brings the first forward", 1), ("allowed", 2)):
            with self.subTest(second_start=second_start):
                l = self.launcher({**SPLASH, 20: "60"})
                l.write_options("[launch]\nsecond start = %s\n" % second_start)
                first = self.start(l)
                self.wait_for_window("start")
                if splashes == 1:
                    self.cover_the_splash(l)
                second = self.start(l)
                if splashes == 1:
                    self.assertEqual(self.finish(second), (0, ""))
                    self.wait_for_stacking(["start", TARGET])
                deadline = time.monotonic() + 120
                while len(self.visible("start")) != splashes:
                    self.assertLess(time.monotonic(), deadline, "splashes: %r" % self.visible("start"))
                    time.sleep(0.1)
                self.assertIsNone(first.poll())
                # Without /f taskkill asks each splash to close: each ends as
                # closed from outside, having started nothing.
                self.wine("taskkill", "/im", "start.exe", check=True)
                for proc in (first, second):
                    self.assertEqual(self.finish(proc)[0], 0)
                self.assertEqual(l.viewer.runs(), [])


if __name__ == "__main__":
    unittest.main()
