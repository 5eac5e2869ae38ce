"""A folder written by splashcheck --new, run by the real launcher: the
splash it shows, what it opens or runs, and the outline of its preview."""

import filecmp
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import IntegrationCase, Launcher, RECORDER, BIN, near
from test_preview import read_picture

SPLASHCHECK = os.environ.get("SPLASHCHECK_BIN", "")

# The outline's colours, one an element, as RGB.
OUTLINE_COLOURS = [(0xFF, 0x00, 0x99), (0x00, 0xB3, 0xFF), (0xFF, 0x8C, 0x00), (0x33, 0xCC, 0x33),
                   (0x99, 0x4D, 0xFF), (0xFF, 0xD9, 0x00), (0x00, 0xE6, 0xCC), (0xE6, 0x1A, 0x1A)]


class NewFolder(IntegrationCase):
    def setUp(self):
        if not SPLASHCHECK:
            self.skipTest("SPLASHCHECK_BIN is not set")
        self.tmp = tempfile.mkdtemp(prefix="splashcheck-new-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        # xdg-open's default for text/plain is the argv recorder, and the
        # check asks the same desktop.
        self.desktop = Launcher(picture=None)
        self.addCleanup(self.desktop.close)
        self.env = {**os.environ, **self.desktop.xdg_env,
                    "ARGV_RECORDER_OUT": self.desktop.record}

    def new(self, name, *options):
        program = os.path.join(self.tmp, "folder not made yet", name)
        r = subprocess.run([SPLASHCHECK, "--new", program, "--copy-launcher=" + BIN, *options],
                           env=self.env, cwd=self.tmp, capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("finds no problems", r.stdout)
        return program

    def run_it(self, program):
        env = {**self.env, **self.display.env()}
        proc = subprocess.Popen([program], cwd=self.tmp, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        window = self.display.wait_for_window(proc.pid)
        return proc, window

    def test_shows_its_splash_then_opens_its_readme(self):
        program = self.new("My Demo", "--size", "360x200", "--duration", "2",
                           "--caption", "Grüße, 日本語", "--progress-bar")
        self.assertTrue(os.access(program, os.X_OK))
        self.assertTrue(filecmp.cmp(program, BIN, shallow=False))
        proc, window = self.run_it(program)
        x, y, w, h = self.display.geometry(window)
        # The picture area, a one-line text bar and the 8-pixel progress bar.
        self.assertEqual((w, h), (360, 200 + 30 + 8))
        shot = self.display.screenshot()
        # The placeholder's gradient: darker at the top than at the bottom,
        # and blue-grey, not the window's white.
        top, bottom = shot.at(x + 10, y + 10), shot.at(x + 10, y + 190)
        self.assertLess(sum(top), sum(bottom))
        self.assertLess(top[0], top[2])
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        readme = os.path.join(os.path.dirname(program), "readme.txt")
        self.assertEqual([run[1:] for run in self.desktop.launches(settle=1.5)], [[readme]])

    def test_runs_its_program_with_the_readme(self):
        program = self.new("runner", "--run", RECORDER, "--duration", "1")
        proc, _ = self.run_it(program)
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        readme = os.path.join(os.path.dirname(program), "readme.txt")
        self.assertEqual([run[1:] for run in self.desktop.launches()], [[readme]])

    def test_copies_the_launcher_found_beside_splashcheck(self):
        tools = os.path.join(self.tmp, "bin")
        os.makedirs(tools)
        for each in (SPLASHCHECK, BIN):
            shutil.copy(each, tools)
        program = os.path.join(self.tmp, "out", "start")
        r = subprocess.run([os.path.join(tools, "splashcheck"), "--new", program, "--run", "cat",
                            "--copy-launcher"], env=self.env, capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertTrue(filecmp.cmp(program, BIN, shallow=False))
        self.assertTrue(os.access(program, os.X_OK))

    def test_outline_labels_do_not_overlap(self):
        program = self.new("outlined", "--caption", "Starting", "--progress-bar")
        preview = os.path.join(self.tmp, "outline.png")
        with open(preview, "wb") as f:
            r = subprocess.run([SPLASHCHECK, "--preview", "-", "--outline", program],
                               env=self.env, stdout=f, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 0, r.stderr)
        picture = read_picture(preview)
        boxes = {}
        for colour in OUTLINE_COLOURS:
            box = label_box(picture, colour)
            if box:
                boxes[colour] = box
        # Eight elements show: each has one label, and no two labels meet.
        self.assertEqual(len(boxes), 8, boxes)
        found = list(boxes.items())
        for i, (ca, a) in enumerate(found):
            for cb, b in found[:i]:
                self.assertFalse(a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3],
                                 "labels %s and %s overlap: %s %s" % (ca, cb, a, b))


def label_box(picture, colour):
    """Where the filled box of one colour lies: the pixels of that colour
    whose eight neighbours are that colour too, which no one-pixel outline
    has. (left, top, right, bottom), or None."""
    left = top = 1 << 30
    right = bottom = -1
    for y in range(1, picture.height - 1):
        for x in range(1, picture.width - 1):
            if picture.at(x, y) != colour:
                continue
            if all(picture.at(x + dx, y + dy) == colour for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                left, top = min(left, x), min(top, y)
                right, bottom = max(right, x + 1), max(bottom, y + 1)
    return (left, top, right, bottom) if right >= 0 else None


if __name__ == "__main__":
    unittest.main()
