"""Bad settings folders, run against the real program: each ends with a
message that names the file, the item and the value, on screen and on
standard error, with exit status 1 and nothing started."""

import os
import subprocess
import time
import unittest

from harness import IntegrationCase, settings_text, DEFAULT_ITEMS

QRS = "{content}/QRS.dat"
PICTURE = "{content}/splash.jpg"


def items(**changes):
    out = dict(DEFAULT_ITEMS)
    out.update({int(k[1:]): v for k, v in changes.items()})
    return settings_text(out)


def remove(path):
    def act(l):
        os.remove(path.format(content=l.content))
    return act


def write(data, path=QRS):
    def act(l):
        with open(path.format(content=l.content), "wb") as f:
            f.write(data.encode("latin-1") if isinstance(data, str) else data)
    return act


def run_all(*acts):
    def act(l):
        for a in acts:
            a(l)
    return act


ONE_LINE_47 = ",".join('"x"' for _ in range(47))

CASES = [
    # (name, how to break the folder, what the message must say)
    ("missing folder", lambda l: subprocess.run(["rm", "-rf", l.content], check=True),
     ["{content}", "settings folder", "does not exist"]),
    ("missing QRS.dat", remove(QRS), [QRS, "does not exist"]),
    ("QRS.dat a folder", run_all(remove(QRS), lambda l: os.mkdir(QRS.format(content=l.content))),
     [QRS, "is a folder"]),
    ("empty file", write(b""), [QRS, "holds 0 items"]),
    ("47 items", write(ONE_LINE_47), [QRS, "holds 47 items", "needs 48"]),
    ("unterminated quote", write('"a","b",' + '"never closed'), [QRS, "item 3", "never closed"]),
    ("NUL byte", write(b'"a",b\0c,' + b'"x",' * 46), [QRS, "item 2", "NUL byte"]),
    ("invalid UTF-8 after a BOM", write(b"\xef\xbb\xbf\"\xff\xfe\"," + b'"x",' * 47),
     [QRS, "item 1", "not valid UTF-8"]),
    ("a megabyte item", write('"a",' + "x" * (1 << 20)), [QRS, "item 2", "longer than 64 KiB"]),
    ("window_state not a number", write(items(i10="#FALSE#", i8="max")),
     [QRS, "item 8 (window_state)", '"max"']),
    ("splash_width not a number", write(items(i12='"wide"')),
     [QRS, "item 12 (splash_width)", '"wide"']),
    ("text_bar_lines not a number", write(items(i32="two")),
     [QRS, "item 32 (text_bar_lines)", '"two"']),
    ("colour not a number", write(items(i42='"cyan"')),
     [QRS, "item 42 (progress_color)", '"cyan"']),
    ("position not a keyword or number", write(items(i16='"centre"')),
     [QRS, "item 16 (horizontal_position)", '"centre"']),
    ("duration 0 with the progress bar", write(items(i20="0")),
     [QRS, "item 20 (duration)", "0"]),
    ("duration not a number (first tick)", write(items(i20='"soon"', i38="#FALSE#")),
     [QRS, "item 20 (duration)", '"soon"']),
    ("no launch rule", write(items(i10="#FALSE#", i48='"With Shell"')),
     [QRS, "item 48", '"With Shell"']),
    ("shell_program missing", write(items(i10="#FALSE#", i48='"with shell"', i6='"no-such-viewer"')),
     ['"no-such-viewer"', "no such program", "shell_program"]),
    ("target_file missing", write(items(i10="#FALSE#", i4='"gone.txt"')),
     ['gone.txt', "does not exist", "target_file"]),
    ("picture missing", remove(PICTURE), [PICTURE, "does not exist"]),
    ("picture wrongly named",
     lambda l: os.rename(PICTURE.format(content=l.content), l.content + "/splash.jpeg"),
     [PICTURE, "does not exist"]),
    ("picture empty", write(b"", PICTURE), [PICTURE, "empty"]),
    ("picture not a picture", write(b"GIF? no, text" * 20, PICTURE), [PICTURE, "not a JPEG or PNG"]),
    ("picture truncated", lambda l: truncate(PICTURE.format(content=l.content)),
     [PICTURE, "not a readable PNG"]),
]


def truncate(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[: len(data) // 2])


class BadInput(IntegrationCase):
    def test_each_fault_is_told_and_nothing_starts(self):
        for name, breaks, needles in CASES:
            with self.subTest(name):
                l = self.launcher()
                breaks(l)
                proc = l.start(self.display)
                window = self.dismiss_message(proc)
                status, err = self.finish(proc)
                self.assertEqual(status, 1, err)
                self.assertTrue(window)
                for needle in needles:
                    self.assertIn(needle.format(content=l.content), err)
                self.assertEqual(l.launches(settle=0.2), [])

    @unittest.skipIf(os.geteuid() == 0, "root reads every file")
    def test_unreadable_file(self):
        l = self.launcher()
        os.chmod(os.path.join(l.content, "QRS.dat"), 0)
        proc = l.start(display=None)
        status, err = self.finish(proc)
        self.assertEqual(status, 1, err)
        self.assertIn("cannot be opened", err)


class Faults(IntegrationCase):
    def test_esc_in_the_launching_tick_launches_at_most_once(self):
        for delay in (0.95, 1.0, 1.05):
            with self.subTest(delay=delay):
                l = self.launcher({20: "1"})
                proc = l.start(self.display)
                window = self.display.wait_for_window(proc.pid)
                time.sleep(delay)
                self.display.press_escape(window)
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                self.assertLessEqual(len(l.launches(settle=1.0)), 1)

    def test_click_and_tick_together_launch_once(self):
        for delay in (0.95, 1.0, 1.05):
            with self.subTest(delay=delay):
                l = self.launcher({20: "1", 22: "#TRUE#"})
                proc = l.start(self.display)
                window = self.display.wait_for_window(proc.pid)
                time.sleep(delay)
                self.display.xdotool("mousemove", "--window", window, "10", "10", "click", "1",
                                     check=False)
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                self.assertEqual(len(l.launches(settle=1.5)), 1)


if __name__ == "__main__":
    unittest.main()
