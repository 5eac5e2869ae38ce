"""The splash that covers the program's start (splashlaunch.ini): the real
program, a target that shows its window late or never or fails first, and
what is on the screen meanwhile."""

import json
import os
import signal
import subprocess
import time
import unittest

from harness import IntegrationCase, RECORDER

RUN_RECORDER = {48: '"with shell"', 6: '"%s"' % RECORDER, 46: '"current"', 44: '"project"'}
WITH_SPLASH = "[launch]\nstart = with splash\nclose = when window shows\nlongest = 60\n"
AFTER_SPLASH = "[launch]\nclose = when window shows\n"


class Watching:
    """The launcher and its target as the screen shows them."""

    def __init__(self, case, launcher, proc):
        self.case, self.l, self.proc = case, launcher, proc
        self.display = case.display

    def windows(self, *query):
        r = self.display.xdotool("search", "--onlyvisible", *query, check=False)
        return r.stdout.split()

    def splash_shown(self):
        return self.proc.poll() is None and bool(self.windows("--pid", str(self.proc.pid)))

    def target_shown(self):
        return bool(self.windows("--name", "^recorded target$"))

    def started(self):
        path = os.path.join(self.l.tmp, "start.jsonl")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return [json.loads(line) for line in f if line.strip()]

    def wait_until(self, what, condition, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        self.case.fail("timed out waiting for " + what)


class WaitingCase(IntegrationCase):
    """Launchers whose splashlaunch.ini is given, running the recorder."""

    def setUp(self):
        self.addCleanup(self.kill_targets)

    def finish(self, proc, timeout=60):
        """Waits for the launcher alone: the target it started may still
        hold the other end of its standard error."""
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            self.fail("the program did not end")
        os.set_blocking(proc.stderr.fileno(), False)
        err = b""
        while True:
            try:
                chunk = os.read(proc.stderr.fileno(), 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            err += chunk
        proc.stdout.close()
        proc.stderr.close()
        return proc.returncode, err.decode()

    def kill_targets(self):
        subprocess.run(["pkill", "-f", "-x", RECORDER + ".*"], check=False)

    def start(self, ini, items=None, env=None, cwd=None):
        l = self.launcher({**RUN_RECORDER, **(items or {})})
        with open(os.path.join(l.content, "splashlaunch.ini"), "w") as f:
            f.write(ini)
        full = {"RECORDER_START_OUT": os.path.join(l.tmp, "start.jsonl"), **(env or {})}
        proc = l.start(self.display, env=full, cwd=cwd)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        return Watching(self, l, proc)


class CoversTheStart(WaitingCase):
    def test_the_splash_closes_when_the_window_shows(self):
        # The window comes well after the countdown's end, from the program
        # itself, from a child of it, or named only by the startup id.
        cases = [
            ("with splash", WITH_SPLASH, {}, {}),
            ("after splash", AFTER_SPLASH, {}, {}),
            ("from a child", WITH_SPLASH, {"RECORDER_WINDOW_IN_CHILD": "1"}, {}),
            ("by startup id", WITH_SPLASH, {"RECORDER_NO_PID": "1"}, {}),
            # xdg-open hands the file to the desktop's program for it.
            ("opened by the desktop", WITH_SPLASH, {}, {48: '"without shell"'}),
            ("opened, by startup id", WITH_SPLASH, {"RECORDER_NO_PID": "1"},
             {48: '"without shell"'}),
        ]
        for name, ini, env, items in cases:
            with self.subTest(name):
                w = self.start(ini, {20: "1", **items},
                               env={"RECORDER_WINDOW_AFTER": "2500", **env})
                # Started while the splash shows.
                w.wait_until("the start", lambda: w.started())
                self.assertTrue(w.splash_shown())
                self.assertFalse(w.target_shown())
                status, err = self.finish(w.proc, timeout=60)
                self.assertEqual(status, 0, err)
                self.assertTrue(w.target_shown(), "the splash closed before the window showed")
                self.assertEqual(len(w.l.launches(settle=0)), 1)
                self.kill_targets()

    def test_a_program_that_cannot_be_tied_to_the_start(self):
        # The desktop's program for the file is started by someone else (a
        # script that leaves it running and ends, as a D-Bus activation
        # does): xdg-open ends with 0, and the next new window counts.
        l = self.launcher({20: "1"})
        handler = os.path.join(l.tmp, "hand-over")
        with open(handler, "w") as f:
            f.write("#!/bin/sh\nenv -u DESKTOP_STARTUP_ID RECORDER_NO_PID=1 "
                    "RECORDER_WINDOW_AFTER=2500 setsid %s \"$@\" >/dev/null 2>&1 &\nexit 0\n"
                    % RECORDER)
        os.chmod(handler, 0o755)
        with open(os.path.join(l.xdg_env["XDG_DATA_HOME"], "applications", "recorder.desktop"),
                  "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\n"
                    "MimeType=text/plain;\n" % handler)
        with open(os.path.join(l.content, "splashlaunch.ini"), "w") as f:
            f.write(WITH_SPLASH.replace("longest = 60", "longest = 20"))
        proc = l.start(self.display)
        w = Watching(self, l, proc)
        w.wait_until("the start", lambda: l.launches(settle=0))
        self.assertTrue(w.splash_shown())
        status, err = self.finish(proc)
        # Closed by the window, not by the end of the wait.
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(w.target_shown(), "the splash closed before the window showed")

    def test_the_splash_stays_for_the_countdown(self):
        w = self.start(WITH_SPLASH, {20: "6"}, env={"RECORDER_WINDOW_AFTER": "0"})
        w.wait_until("the target's window", w.target_shown)
        # Both at once: the splash does not flicker away as the window shows.
        self.assertTrue(w.splash_shown())
        status, err = self.finish(w.proc, timeout=60)
        self.assertEqual(status, 0, err)

    def test_the_startup_id_reaches_the_program(self):
        w = self.start(WITH_SPLASH, env={"RECORDER_WINDOW_AFTER": "0"})
        w.wait_until("the start", lambda: w.started())
        startup_id = w.started()[0]["startup_id"]
        self.assertRegex(startup_id, r"^splashlaunch-%d-\d+_TIME\d+$" % w.proc.pid)
        self.assertEqual(self.finish(w.proc, timeout=60)[0], 0)

    def test_the_program_ending_first(self):
        cases = [("status 3", "3", 1), ("status 0", "0", 0)]
        for name, status, expected in cases:
            with self.subTest(name):
                w = self.start(WITH_SPLASH, {20: "1"},
                               env={"RECORDER_WINDOW_AFTER": "300", "RECORDER_EXIT": status})
                if expected == 1:
                    self.dismiss_message(w.proc)
                got, err = self.finish(w.proc, timeout=60)
                self.assertEqual(got, expected, err)
                if expected == 1:
                    self.assertIn('The started program "%s" ended with status 3 before a '
                                  "window of it showed." % RECORDER, err)
                else:
                    self.assertEqual(err, "")

    def test_no_window_within_longest(self):
        w = self.start(WITH_SPLASH.replace("longest = 60", "longest = 2"), {20: "1"},
                       env={"RECORDER_WINDOW_AFTER": "600000"})
        status, err = self.finish(w.proc, timeout=60)
        self.assertEqual(status, 0, err)
        lines = err.strip().splitlines()
        self.assertEqual(len(lines), 1, err)
        self.assertIn("No window of the started program showed within 2 seconds", lines[0])

    def test_esc_and_a_press_after_the_start(self):
        for name, act in (("Esc", lambda d, win: d.press_escape(win)),
                          ("press", lambda d, win: d.xdotool("click", "--window", win, "1",
                                                             check=False))):
            with self.subTest(name):
                w = self.start(WITH_SPLASH, {20: "30", 22: "#TRUE#"},
                               env={"RECORDER_WINDOW_AFTER": "600000"})
                w.wait_until("the start", lambda: w.started())
                act(self.display, self.display.wait_for_window(w.proc.pid))
                status, err = self.finish(w.proc, timeout=60)
                self.assertEqual(status, 0, err)
                # The program goes on; nothing more was started.
                pid = w.started()[0]["pid"]
                os.kill(pid, 0)
                self.assertEqual(len(w.l.launches(settle=0)), 1)
                self.kill_targets()

    def test_a_press_before_the_start_starts_at_once(self):
        w = self.start(AFTER_SPLASH, {20: "30", 22: "#TRUE#"},
                       env={"RECORDER_WINDOW_AFTER": "500"})
        window = self.display.wait_for_window(w.proc.pid)
        self.assertEqual(w.started(), [])
        self.display.xdotool("click", "--window", window, "1")
        w.wait_until("the start", lambda: w.started())
        w.wait_until("the target's window", w.target_shown)
        # Its window has shown, but the countdown has not run out.
        self.assertTrue(w.splash_shown())
        self.display.press_escape(window)
        self.assertEqual(self.finish(w.proc)[0], 0)

    def test_working_folder(self):
        cases = [("as started", lambda l: l.tmp), ("launcher", lambda l: l.folder),
                 ("target", lambda l: os.path.dirname(RECORDER))]
        for key, expected in cases:
            with self.subTest(key):
                w = self.start("[launch]\nworking folder = %s\n" % key, {10: "#FALSE#"})
                status, err = self.finish(w.proc)
                self.assertEqual(status, 0, err)
                w.wait_until("the start", lambda: w.started())
                self.assertEqual(w.started()[0]["cwd"], expected(w.l))

    def test_a_second_start_brings_the_first_forward(self):
        ini = "[launch]\nsecond start = brings the first forward\n"
        first = self.start(ini, {20: "60"})
        window = self.display.wait_for_window(first.proc.pid)
        second = first.l.start(self.display)
        status, err = self.finish(second)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(first.splash_shown())
        # A start of another folder is no second start.
        other = self.start(ini, {20: "60"})
        self.display.wait_for_window(other.proc.pid)
        for w in (first, other):
            self.display.press_escape(self.display.wait_for_window(w.proc.pid))
            self.assertEqual(self.finish(w.proc)[0], 0)
        self.assertEqual(first.l.launches(settle=0), [])


class UnderAWindowManager(WaitingCase):
    """openbox keeps new windows from stealing the focus; the started
    program still gets it, by the startup id."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wm = subprocess.Popen(["openbox", "--sm-disable"], env={**os.environ, **cls.display.env()},
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                               env={**os.environ, **cls.display.env()},
                               capture_output=True, text=True)
            if "window id" in r.stdout:
                break
            time.sleep(0.1)

    @classmethod
    def tearDownClass(cls):
        cls.wm.terminate()
        cls.wm.wait(10)
        super().tearDownClass()

    def active_window(self):
        r = subprocess.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"],
                           env={**os.environ, **self.display.env()}, capture_output=True, text=True)
        return int(r.stdout.split()[-1], 16) if "#" in r.stdout else 0

    def test_the_program_gets_the_focus(self):
        w = self.start(WITH_SPLASH, {20: "1"}, env={"RECORDER_WINDOW_AFTER": "2000"})
        splash = int(self.display.wait_for_window(w.proc.pid))
        w.wait_until("the splash to have the focus", lambda: self.active_window() == splash)
        status, err = self.finish(w.proc, timeout=60)
        self.assertEqual(status, 0, err)
        target = [int(x) for x in w.windows("--name", "^recorded target$")]
        self.assertTrue(target)
        w.wait_until("the program to have the focus", lambda: self.active_window() in target,
                     timeout=60)

    def test_a_second_start_brings_the_splash_back_to_the_front(self):
        w = self.start("[launch]\nsecond start = brings the first forward\n", {20: "60"})
        splash = int(self.display.wait_for_window(w.proc.pid))
        w.wait_until("the splash to have the focus", lambda: self.active_window() == splash)
        # Another program's window takes the focus from it.
        other = subprocess.Popen([RECORDER], env={**os.environ, **self.display.env(),
                                                  "ARGV_RECORDER_OUT": os.devnull,
                                                  "RECORDER_WINDOW_AFTER": "0"})
        self.addCleanup(lambda: (other.kill(), other.wait()))
        w.wait_until("the other window to have the focus",
                     lambda: self.active_window() not in (0, splash))
        second = w.l.start(self.display)
        self.assertEqual(self.finish(second)[0], 0)
        w.wait_until("the splash to have the focus again", lambda: self.active_window() == splash)
        self.display.press_escape(str(splash))
        self.assertEqual(self.finish(w.proc)[0], 0)
