"""splashcheck's preview is the frame the launcher really shows."""

import os
import subprocess
import time
import unittest

from harness import IntegrationCase, Screenshot

SPLASHCHECK = os.environ.get("SPLASHCHECK_BIN", "")


def read_picture(path):
    """Any picture ImageMagick reads, as a Screenshot."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    parts = data.split(b"\n", 3)
    width, height = map(int, parts[1].split())
    return Screenshot(width, height, parts[3])


class PreviewMatchesScreen(IntegrationCase):
    def test_preview_and_screenshot_agree(self):
        if not SPLASHCHECK:
            self.skipTest("SPLASHCHECK_BIN is not set")
        # Two caption lines, a right-aligned text and both bars: every kind
        # of element is compared.
        l = self.launcher({20: "30", 32: "2", 34: '"Right"',
                           30: '"Checking the &settings folder, then starting the program"'})
        preview = os.path.join(l.tmp, "preview.png")
        result = subprocess.run([SPLASHCHECK, "--preview", preview, "--screen", "1280x1024",
                                 l.program], capture_output=True, text=True)
        self.assertIn(result.returncode, (0, 1), result.stdout + result.stderr)
        expected = read_picture(preview)

        proc = l.start(self.display)
        window = self.display.wait_for_window(proc.pid)
        x, y, w, h = self.display.geometry(window)
        self.assertEqual((w, h), (expected.width, expected.height))

        def differing():
            shot = self.display.screenshot()
            return [(px, py) for py in range(h) for px in range(w)
                    if max(abs(a - b) for a, b in zip(shot.at(x + px, y + py),
                                                      expected.at(px, py))) > 8]
        # The captions follow the picture as soon as they are drawn, which
        # on a busy machine is a while: the frame is compared once complete.
        deadline = time.monotonic() + 60
        found = differing()
        while len(found) >= w * h // 1000 and time.monotonic() < deadline:
            time.sleep(0.2)
            found = differing()
        self.display.press_escape(window)
        self.finish(proc)
        self.assertLess(len(found), w * h // 1000, "pixels differ, the first at %s" % (found[:5],))


if __name__ == "__main__":
    unittest.main()
