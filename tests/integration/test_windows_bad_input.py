"""The Linux table of bad settings folders, run against the real Windows
program under Wine: each ends with a message box and a message on standard
error naming the file, the item and the value, exit status 1, and nothing
started. Then the faults Wine shows as Windows would: the window closed from
outside, and Esc or a click in the launching tick.

Every folder launches the argv recorder by command line when nothing is
wrong, so a fault the program misses shows up as a recorded start."""

import os
import subprocess
import time
import unittest

from harness import settings_text, DEFAULT_ITEMS
from test_bad_input import (ONE_LINE_47, PICTURE, QRS, fifo, folder_a_file, png_bomb, remove,
                            run_all, symlink_loop, truncate, utf16, write)
from test_windows import RUN_VIEWER, SPLASH, WineCase, windows_path

BASE = {**DEFAULT_ITEMS, **RUN_VIEWER, 20: "2"}
OPTIONS = "{content}/splashlaunch.ini"


def name_too_long(l):
    """A program whose settings folder's name is longer than a name can be."""
    longer = os.path.join(l.folder, "p" * 250 + ".exe")
    os.rename(l.program, longer)
    l.program = longer


def items(**changes):
    return settings_text({**BASE, **{int(k[1:]): v for k, v in changes.items()}})


# (name, how to break the folder, what standard error must say). {qrs},
# {picture}, {options}, {content} and {folder} are the paths as the program
# sees them.
CASES = [
    ("missing folder", lambda l: subprocess.run(["rm", "-rf", l.content], check=True),
     ["{content}", "settings folder", "does not exist", "{qrs}"]),
    ("missing QRS.dat", remove(QRS), ["{qrs}", "does not exist"]),
    ("QRS.dat a folder", run_all(remove(QRS), lambda l: os.mkdir(QRS.format(content=l.content))),
     ["{qrs}", "is a folder"]),
    ("empty file", write(b""), ["{qrs}", "holds 0 items"]),
    ("47 items", write(ONE_LINE_47), ["{qrs}", "holds 47 items", "needs 48"]),
    ("unterminated quote", write('"a","b",' + '"never closed'), ["{qrs}", "item 3", "never closed"]),
    ("NUL byte", write(b'"a",b\0c,' + b'"x",' * 46), ["{qrs}", "item 2", "NUL byte"]),
    ("invalid UTF-8 after a BOM", write(b"\xef\xbb\xbf\"\xff\xfe\"," + b'"x",' * 47),
     ["{qrs}", "item 1", "not valid UTF-8"]),
    ("a megabyte item", write('"a",' + "x" * (1 << 20)), ["{qrs}", "item 2", "longer than 64 KiB"]),
    ("window_state not a number", write(items(i10="#FALSE#", i8="max")),
     ["{qrs}", "item 8 (window_state)", '"max"']),
    ("splash_width not a number", write(items(i12='"wide"')),
     ["{qrs}", "item 12 (splash_width)", '"wide"']),
    ("colour not a number", write(items(i42='"cyan"')),
     ["{qrs}", "item 42 (progress_color)", '"cyan"']),
    ("position not a keyword or number", write(items(i16='"centre"')),
     ["{qrs}", "item 16 (horizontal_position)", '"centre"']),
    ("duration 0 with the progress bar", write(items(i20="0")),
     ["{qrs}", "item 20 (duration)", "0"]),
    ("duration not a number", write(items(i20='"soon"', i38="#FALSE#")),
     ["{qrs}", "item 20 (duration)", '"soon"']),
    ("no launch rule", write(items(i10="#FALSE#", i48='"With Shell"')),
     ["{qrs}", "item 48", '"With Shell"']),
    ("shell_program missing", write(items(i10="#FALSE#", i6='"no-such-viewer.exe"')),
     ["item 6 (shell_program)", "no-such-viewer.exe", "not found"]),
    # Looked for at start, before the splash shows: the program says so.
    ("target_file missing (shell open)",
     write(items(i10="#FALSE#", i48='"without shell"', i44='"project"', i4='"gone.txt"')),
     ["item 4 (target_file)", "{folder}\\gone.txt", "not found"]),
    ("picture missing", remove(PICTURE), ["{picture}", "does not exist"]),
    ("picture empty", write(b"", PICTURE), ["{picture}", "cannot be loaded", "empty"]),
    ("picture not a picture", write(b"GIF? no, text" * 20, PICTURE),
     ["{picture}", "not a picture in a known format"]),
    ("picture truncated", lambda l: truncate(PICTURE.format(content=l.content)),
     ["{picture}", "damaged or cut short"]),
    ("QRS.dat a named pipe", fifo(QRS), ["{qrs}", "is a named pipe, not a file"]),
    ("picture a named pipe", fifo(PICTURE), ["{picture}", "is a named pipe, not a file"]),
    ("settings folder a file", folder_a_file, ["{content}", "is not a folder", "{qrs}"]),
    ("settings folder a loop of symbolic links", symlink_loop,
     ["{qrs}", "loop of symbolic links"]),
    ("settings folder's name too long", name_too_long, ["longer than the system allows"]),
    ("number too large for a double", write(items(i12="1" + "0" * 400)),
     ["{qrs}", "item 12 (splash_width)", "too large for a number"]),
    ("position far to the left", write(items(i16="-100000")),
     ["{qrs}", "item 16 (horizontal_position)", "too far left"]),
    ("position far up", write(items(i18='"-100000"')),
     ["{qrs}", "item 18 (vertical_position)", "too far up"]),
    ("picture a decompression bomb", png_bomb(20000, 20000),
     ["{picture}", "20000 x 20000 pixels", "at most 64 million"]),
    ("UTF-16 with a lone surrogate",
     write(utf16(items(i30='"@ alone"')).replace("@".encode("utf-16-le"), b"\x00\xd8")),
     ["{qrs}", "item 30", "not valid UTF-16"]),
    ("splashlaunch.ini: a keyword misspelt",
     write(b"[launch]\r\nclose = when window show\r\n", OPTIONS),
     ["{options}, line 2", 'close = "when window show"', 'Did you mean "when window shows"?']),
    ("splashlaunch.ini: longest out of range", write(b"[launch]\r\nlongest = 0\r\n", OPTIONS),
     ["{options}, line 2", 'longest = "0" is out of range', "from 1 to 3600"]),
]


class BadInput(WineCase):
    def test_each_fault_is_told_and_nothing_starts(self):
        for name, breaks, needles in CASES:
            with self.subTest(name):
                l = self.launcher(BASE)
                breaks(l)
                proc = l.start(self.display)
                self.dismiss_message(proc)
                status, err = self.finish(proc)
                self.assertEqual(status, 1, err)
                paths = {"content": windows_path(l.content), "folder": windows_path(l.folder),
                         "qrs": windows_path(QRS.format(content=l.content)),
                         "picture": windows_path(PICTURE.format(content=l.content)),
                         "options": windows_path(OPTIONS.format(content=l.content))}
                for needle in needles:
                    self.assertIn(needle.format(**paths), err)
                self.assertEqual(l.viewer.runs(settle=0.2), [])


class Faults(WineCase):
    def start_splash(self, items):
        l = self.launcher({**SPLASH, **items})
        proc = l.start(self.display)
        window = self.wait_for_window("start")
        self.addCleanup(self.reap, proc)
        return l, proc, window

    @staticmethod
    def reap(proc):
        if proc.poll() is None:
            proc.kill()
        proc.communicate()

    def test_closed_from_outside_ends_with_0_and_launches_nothing(self):
        l, proc, _ = self.start_splash({20: "30"})
        # Without /f taskkill posts WM_CLOSE, as the task manager's "close"
        # and another program asking the window to go do.
        self.wine("taskkill", "/im", "start.exe", check=True)
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertEqual(l.viewer.runs(), [])

    def test_esc_in_the_launching_tick(self):
        # Well before the tick Esc wins, well after it the launch has
        # happened; in between either may, but never both.
        for delay, launches in ((0.4, [0]), (0.95, [0, 1]), (1.0, [0, 1]), (1.05, [0, 1]),
                                (1.8, [1])):
            with self.subTest(delay=delay):
                l, proc, _ = self.start_splash({20: "1"})
                time.sleep(delay)
                self.display.xdotool("key", "Escape", check=False)
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                self.assertIn(len(l.viewer.runs(settle=1.0)), launches)

    def test_click_and_tick_together_launch_once(self):
        for delay in (0.95, 1.0, 1.05):
            with self.subTest(delay=delay):
                l, proc, window = self.start_splash({20: "1", 22: "#TRUE#"})
                x, y, w, h = self.display.geometry(window)
                self.display.xdotool("mousemove", str(x + w // 2), str(y + h // 2))
                time.sleep(delay)
                self.display.xdotool("click", "1", check=False)
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                self.assertEqual(len(l.viewer.runs(settle=1.5)), 1)


if __name__ == "__main__":
    unittest.main()
