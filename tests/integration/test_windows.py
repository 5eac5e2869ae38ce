"""The real Windows program under Wine and its own Xvfb: what it starts,
exactly, what it shows where, how it ends; and what the exe imports.

The program is copied under another name into a folder whose name holds a
space. Started programs are a small Windows recorder (tests/windows) that
writes its exact command line, argv and window state to a file beside it.
"""

import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import (DEFAULT_ITEMS, IntegrationCase, Display, Screenshot, near, quadrants,
                     settings_text, write_png)

EXE = os.environ.get("SPLASHLAUNCH_EXE", "")
RECORDER = os.environ.get("WIN_ARGV_RECORDER", "")
WINE_RUN = os.environ.get("WINE_RUN", "")
OBJDUMP = os.environ.get("OBJDUMP", "x86_64-w64-mingw32-objdump")

NO_SPLASH = {10: "#FALSE#"}
# A command-line rule with both pieces joined from the program's folder.
RUN_VIEWER = {48: '"with shell"', 46: '"project"', 44: '"project"',
              6: '"viewer.exe"', 4: '"readme.txt"'}
# Splash: 400 x 300 picture, no text bar, a 10-pixel progress bar, so every
# length is a whole number of pixels and the window is 400 x 310.
SPLASH = {**RUN_VIEWER, 10: "#TRUE#", 12: "400", 14: "300", 26: "#TRUE#", 28: "#FALSE#",
          38: "#TRUE#", 40: "10", 20: "30"}

# DLLs every Windows since 7 has in its system folder.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll",
               "oleaut32.dll", "advapi32.dll", "comctl32.dll", "msvcrt.dll",
               "windowscodecs.dll", "shlwapi.dll", "msimg32.dll", "uxtheme.dll"}


def windows_path(path):
    """A Linux path as the program sees it through Wine's Z: drive."""
    return "Z:" + path.replace("/", "\\")


def screenshot(display):
    """The screen at 8 bits a channel (import's PPM is otherwise 16)."""
    data = subprocess.run(["import", "-display", display.name, "-window", "root", "-depth", "8",
                           "ppm:-"], check=True, capture_output=True).stdout
    magic, size, maxval, rgb = data.split(b"\n", 3)
    assert magic == b"P6" and maxval == b"255", (magic, maxval)
    width, height = map(int, size.split())
    return Screenshot(width, height, rgb)


def wine(*args, **kwargs):
    return subprocess.run([WINE_RUN, *args], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, **kwargs)


class Recorder:
    """A copy of the recorder; what it saw is in its .jsonl file."""

    def __init__(self, path):
        shutil.copy(RECORDER, path)
        self.record = path + ".jsonl"

    def runs(self, settle=0.5):
        time.sleep(settle)  # a started child may still be writing
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]


class WinLauncher:
    def __init__(self, items, picture=(200, 150), folder="My Apps", encoding="utf-8"):
        self.tmp = tempfile.mkdtemp(prefix="splashlaunch-wine-")
        self.folder = os.path.join(self.tmp, folder)
        self.content = os.path.join(self.folder, "start content")
        os.makedirs(self.content)
        self.program = os.path.join(self.folder, "start.exe")
        shutil.copy(EXE, self.program)
        self.viewer = Recorder(os.path.join(self.folder, "viewer.exe"))
        with open(os.path.join(self.folder, "readme.txt"), "w") as f:
            f.write("hello\n")
        merged = {**DEFAULT_ITEMS, **items}
        with open(os.path.join(self.content, "QRS.dat"), "wb") as f:
            f.write(settings_text(merged).encode(encoding))
        if picture:
            write_png(os.path.join(self.content, "splash.jpg"), *picture, quadrants(*picture))

    def write_options(self, text):
        """splashlaunch.ini beside QRS.dat."""
        with open(os.path.join(self.content, "splashlaunch.ini"), "w", newline="\r\n") as f:
            f.write(text)

    def start(self, display, env=None, cwd=None, stderr=subprocess.PIPE):
        # Wine takes its ANSI code page from the locale: C.UTF-8 gives 1252
        # and lets it read the test's UTF-8 paths.
        env = {**os.environ, "LC_ALL": "C.UTF-8", **display.env(), **(env or {})}
        return subprocess.Popen([WINE_RUN, self.program], cwd=cwd or self.folder, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=stderr, text=True)

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


class WineCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (EXE and RECORDER and WINE_RUN):
            raise unittest.SkipTest("SPLASHLAUNCH_EXE, WIN_ARGV_RECORDER and WINE_RUN must be set")
        cls.display = Display()
        # Wine's helper processes hold a connection to the display, so Xvfb
        # never resets between tests; starting them here keeps the first
        # test from paying for it.
        cls.wine("cmd", "/c", "exit", "0")

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    @classmethod
    def wine(cls, *args, **kwargs):
        """A Wine program on this class's display. Every one gets it, even a
        console one: whichever program finds Wine's desktop process gone
        starts a new one, and a desktop started without a display leaves
        every later window unseen."""
        return wine(*args, env={**os.environ, **cls.display.env()}, **kwargs)

    def launcher(self, items, **kwargs):
        l = WinLauncher(items, **kwargs)
        self.addCleanup(l.close)
        return l

    def finish(self, proc, timeout=120):
        # Wine starts and ends programs more slowly; otherwise as on Linux.
        return IntegrationCase.finish(self, proc, timeout)

    def visible(self, title):
        return self.display.xdotool("search", "--onlyvisible", "--name", "^%s$" % title,
                                    check=False).stdout.split()

    def wait_for_window(self, title, timeout=120):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shown = self.visible(title)
            if shown:
                return shown[0]
            time.sleep(0.1)
        shown = self.display.xdotool("search", "--onlyvisible", "--name", ".", check=False)
        names = [self.display.xdotool("getwindowname", w, check=False).stdout.strip()
                 for w in shown.stdout.split()]
        self.fail("no window titled %r appeared; the visible windows: %r" % (title, names))

    def wait_for_pixel(self, x, y, colour, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            got = screenshot(self.display).at(x, y)
            if near(got, colour) or time.monotonic() > deadline:
                return got
            time.sleep(0.1)

    def dismiss_message(self, proc):
        """The failure box is found by its title; Return presses its OK. The
        first key can come before the box takes input, so it is repeated."""
        self.wait_for_window("splashlaunch")
        deadline = time.monotonic() + 20
        while proc.poll() is None and time.monotonic() < deadline:
            self.display.xdotool("key", "Return", check=False)
            time.sleep(0.3)


class LaunchAtOnce(WineCase):
    def test_command_line_quotes_the_folder_with_a_space(self):
        for state, show in (('"NORMAL"', 1), ('"MIN"', 2)):
            with self.subTest(window_state=state):
                l = self.launcher({**NO_SPLASH, **RUN_VIEWER, 8: state})
                status, err = self.finish(l.start(self.display))
                self.assertEqual(status, 0, err)
                runs = l.viewer.runs()
                self.assertEqual(len(runs), 1, runs)
                folder = windows_path(l.folder)
                self.assertEqual(runs[0]["argv"], [folder + "\\viewer.exe",
                                                   folder + "\\readme.txt"])
                self.assertEqual(runs[0]["show_window"], show)

    def test_a_program_with_arguments_is_found_in_the_folder(self):
        # folder, shell_program, the recorder's name, what it gets after its
        # own name (the target joined to the folder)
        cases = (("My Apps", "viewer --fullscreen", "viewer.exe", ["--fullscreen"]),
                 ("Apps", "viewer --fullscreen", "viewer.exe", ["--fullscreen"]),
                 ("My Apps", "my viewer -t", "my viewer.exe", ["-t"]),
                 ("Apps", "my viewer", "my viewer.exe", []))
        for folder_name, program, recorder, arguments in cases:
            with self.subTest(folder=folder_name, program=program):
                l = self.launcher({**NO_SPLASH, **RUN_VIEWER, 6: '"%s"' % program},
                                  folder=folder_name)
                started = Recorder(os.path.join(l.folder, recorder)) \
                    if recorder != "viewer.exe" else l.viewer
                status, err = self.finish(l.start(self.display))
                self.assertEqual(status, 0, err)
                runs = started.runs()
                self.assertEqual(len(runs), 1, runs)
                folder = windows_path(l.folder)
                # CreateProcess adds the ".exe" the command line leaves out.
                self.assertEqual(runs[0]["argv"], [folder + "\\" + recorder[:-4]] + arguments +
                                 [folder + "\\readme.txt"])

    def test_names_reach_windows_whole(self):
        # A file name written in the system's ANSI code page (no byte-order
        # mark), and a folder that no ANSI code page spells: both must arrive
        # unchanged through the W functions. Wine takes the code page from
        # LC_CTYPE, and reads Linux paths as UTF-8 only in an installed UTF-8
        # locale, so the Cyrillic code page goes with a plain folder name.
        cases = (("C.UTF-8", "cp1252", "caf\u00e9.txt", "Apps \u0394\u8a66"),
                 ("ru_RU.UTF-8", "cp1251", "\u0444\u0430\u0439\u043b.txt", "My Apps"))
        for locale, encoding, name, folder_name in cases:
            with self.subTest(encoding=encoding):
                l = self.launcher({**NO_SPLASH, **RUN_VIEWER, 4: '"%s"' % name},
                                  folder=folder_name, encoding=encoding)
                status, err = self.finish(l.start(self.display, env={"LC_ALL": locale}))
                self.assertEqual(status, 0, err)
                runs = l.viewer.runs()
                self.assertEqual(len(runs), 1, runs)
                folder = windows_path(l.folder)
                self.assertEqual(runs[0]["argv"],
                                 [folder + "\\viewer.exe", folder + "\\" + name])

    def test_encodings_a_user_saves_in(self):
        # Notepad's UTF-8 (no mark) and its "Unicode" (UTF-16 with a mark):
        # the name arrives whole, not read in the ANSI code page.
        name = "D\u00e9marrage-\u0394.txt"
        cases = (("UTF-8 without a mark", "utf-8", b""),
                 ("UTF-16 little-endian", "utf-16-le", b"\xff\xfe"),
                 ("UTF-16 big-endian", "utf-16-be", b"\xfe\xff"))
        for what, encoding, mark in cases:
            with self.subTest(what):
                l = self.launcher({**NO_SPLASH, **RUN_VIEWER, 4: '"%s"' % name})
                with open(os.path.join(l.content, "QRS.dat"), "wb") as f:
                    f.write(mark + settings_text({**DEFAULT_ITEMS, **NO_SPLASH, **RUN_VIEWER,
                                                  4: '"%s"' % name}).encode(encoding))
                status, err = self.finish(l.start(self.display))
                self.assertEqual(status, 0, err)
                runs = l.viewer.runs()
                self.assertEqual(len(runs), 1, runs)
                self.assertEqual(runs[0]["argv"][-1], windows_path(l.folder) + "\\" + name)

    def test_shell_open_uses_the_association(self):
        # A file type of our own whose "open" is a recorder.
        opener_dir = tempfile.mkdtemp(prefix="splashlaunch-opener-")
        self.addCleanup(shutil.rmtree, opener_dir, True)
        opener = Recorder(os.path.join(opener_dir, "opener.exe"))
        command = '"%s" "%%1"' % windows_path(os.path.join(opener_dir, "opener.exe"))
        self.wine("reg", "add", r"HKCR\.slrec", "/ve", "/d", "splashlaunch.slrec", "/f", check=True)
        self.wine("reg", "add", r"HKCR\splashlaunch.slrec\shell\open\command", "/ve", "/d", command,
                  "/f", check=True)

        l = self.launcher({**NO_SPLASH, 48: '"without shell"', 44: '"project"',
                           4: '"notes.slrec"'})
        with open(os.path.join(l.folder, "notes.slrec"), "w") as f:
            f.write("notes\n")
        status, err = self.finish(l.start(self.display))
        self.assertEqual(status, 0, err)
        runs = opener.runs(settle=1.5)
        self.assertEqual(len(runs), 1, runs)
        self.assertEqual(runs[0]["argv"][1], windows_path(l.folder) + "\\notes.slrec")
        self.assertEqual(l.viewer.runs(settle=0), [])


class Splash(WineCase):
    def start_splash(self, items):
        l = self.launcher({**SPLASH, **items})
        proc = l.start(self.display)
        def stop():
            if proc.poll() is None:
                proc.kill()
            proc.communicate()
        self.addCleanup(stop)
        window = self.wait_for_window("start")
        return l, proc, window

    def test_splash_is_laid_out_and_painted(self):
        l, proc, window = self.start_splash({20: "4"})
        # Centred on the 1280 x 1024 screen from its final size.
        x, y, w, h = self.display.geometry(window)
        self.assertEqual((x, y, w, h), (440, 357, 400, 310))
        # Picture quarters stretched to 400 x 300; the bar one quarter of the
        # track; the frame along the window's edge, over the picture.
        expected = [((100, 75), (255, 0, 0)), ((300, 75), (0, 255, 0)),
                    ((100, 225), (0, 0, 255)), ((300, 225), (255, 255, 0)),
                    ((50, 305), (0, 255, 255)), ((300, 305), (255, 255, 255)),
                    ((0, 75), (0, 0, 0)), ((399, 225), (0, 0, 0))]
        self.wait_for_pixel(x + 100, y + 75, (255, 0, 0))
        shot = screenshot(self.display)
        for (dx, dy), colour in expected:
            self.assertTrue(near(shot.at(x + dx, y + dy), colour),
                            "at %d,%d: %s, not %s" % (dx, dy, shot.at(x + dx, y + dy), colour))
        # A tick later the bar covers half the track.
        got = self.wait_for_pixel(x + 150, y + 305, (0, 255, 255))
        self.assertTrue(near(got, (0, 255, 255)), got)
        self.display.xdotool("key", "Escape")
        self.assertEqual(self.finish(proc)[0], 0)

    def test_esc_ends_and_launches_nothing(self):
        l, proc, _ = self.start_splash({})
        self.display.xdotool("key", "Escape")
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertEqual(l.viewer.runs(), [])

    def test_a_click_launches_only_when_allowed(self):
        for allowed, launches in (("#TRUE#", 1), ("#FALSE#", 0)):
            with self.subTest(click_launches=allowed):
                l, proc, window = self.start_splash({22: allowed})
                x, y, w, h = self.display.geometry(window)
                self.display.xdotool("mousemove", str(x + w // 2), str(y + h // 2))
                self.display.xdotool("click", "3")
                if not launches:
                    # Still running: the press did nothing; Esc ends it.
                    time.sleep(1)
                    self.assertIsNone(proc.poll())
                    self.display.xdotool("key", "Escape")
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                self.assertEqual(len(l.viewer.runs()), launches)

    def test_countdown_launches_when_the_time_is_up(self):
        l, proc, _ = self.start_splash({20: "2"})
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertEqual(len(l.viewer.runs()), 1)


class Failures(WineCase):
    def expect_failure(self, launcher, needles):
        proc = launcher.start(self.display)
        self.dismiss_message(proc)
        status, err = self.finish(proc)
        self.assertEqual(status, 1, err)
        for needle in needles:
            self.assertIn(needle, err)
        self.assertEqual(launcher.viewer.runs(), [])

    def test_missing_settings_file_is_shown_and_nothing_starts(self):
        l = self.launcher({**NO_SPLASH, **RUN_VIEWER})
        os.remove(os.path.join(l.content, "QRS.dat"))
        self.expect_failure(l, ["QRS.dat", windows_path(l.content)])

    def test_an_empty_program_starts_nothing(self):
        # Under "project" the folder itself would be the program.
        for location in ('"current"', '"project"'):
            with self.subTest(shell_program_location=location):
                l = self.launcher({**NO_SPLASH, **RUN_VIEWER, 46: location, 6: '""',
                                   4: '"viewer.exe"'})
                self.expect_failure(l, ['item 6 (shell_program): "" names no program'])

    def test_a_failed_open_shown_by_windows_is_not_shown_again(self):
        cases = (
            # There at start, when the file to open is looked for, and gone
            # by the launch, so that only the open itself finds it missing.
            ("gone.txt", {**SPLASH, 20: "2"}, True),
            # A type no program is set for: Windows says so itself.
            ("notes.nosuchtype", NO_SPLASH, False),
        )
        for name, items, gone_by_the_launch in cases:
            with self.subTest(target_file=name):
                l = self.launcher({**items, 48: '"without shell"', 44: '"project"',
                                   4: '"%s"' % name})
                path = os.path.join(l.folder, name)
                open(path, "w").close()
                proc = l.start(self.display)
                if gone_by_the_launch:
                    self.wait_for_window("start")
                    os.remove(path)
                # Windows' own dialog (Wine titles it "Error"), and never the
                # program's box after it.
                self.wait_for_window("Error")
                deadline = time.monotonic() + 20
                while proc.poll() is None and time.monotonic() < deadline:
                    self.assertEqual(self.visible("splashlaunch"), [], "a second message")
                    if self.visible("Error"):
                        self.display.xdotool("key", "Return", check=False)
                    time.sleep(0.3)
                status, err = self.finish(proc)
                self.assertEqual(status, 1, err)
                self.assertIn(windows_path(l.folder) + "\\" + name, err)
                self.assertEqual(l.viewer.runs(), [])

    def test_a_picture_that_is_not_one_is_reported(self):
        l = self.launcher(SPLASH, picture=None)
        with open(os.path.join(l.content, "splash.jpg"), "wb") as f:
            f.write(b"this is not a picture\n")
        self.expect_failure(l, ["splash.jpg"])


class ImportTable(unittest.TestCase):
    """A program carried on a stick or run from Downloads must load nothing
    from beside itself: it imports system DLLs only."""

    def test_exe_imports_only_windows_system_dlls(self):
        programs = [p for p in (EXE, os.environ.get("SPLASHCHECK_EXE", "")) if p]
        if not programs:
            raise unittest.SkipTest("SPLASHLAUNCH_EXE must be set")
        for program in programs:
            with self.subTest(program=os.path.basename(program)):
                dump = subprocess.run([OBJDUMP, "-p", program], check=True,
                                      capture_output=True, text=True).stdout
                dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}
                self.assertIn("kernel32.dll", dlls)
                foreign = {d for d in dlls
                           if d not in SYSTEM_DLLS and not d.startswith("api-ms-win-")}
                self.assertEqual(foreign, set(), "imports DLLs that are not part of Windows")
                for flag in ("DYNAMIC_BASE", "NX_COMPAT"):
                    self.assertIn(flag, dump)

if __name__ == "__main__":
    unittest.main()
