"""The splash window of the real program: where it is, what it shows, and
how it ends."""

import os
import subprocess
import time
import unittest

from harness import Display, IntegrationCase, NestedDisplay, near

RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
MAGENTA, CYAN, WHITE = (255, 0, 255), (0, 255, 255), (255, 255, 255)
X_CLOSE = os.environ.get("X_CLOSE", "")


class SplashWindow(IntegrationCase):
    def shot_of(self, window):
        x, y, _, _ = self.display.geometry(window)
        shot = self.display.screenshot()
        return lambda px, py: shot.at(x + px, y + py)

    def test_layout_first_frame_tick_and_esc(self):
        l = self.launcher({20: "5"})
        proc = l.start(self.display)
        window = self.display.wait_for_window(proc.pid)
        # 400 x 300 picture, a one-line text bar (30 pixels) and a 10-pixel
        # progress bar, centred on the 1280 x 1024 screen.
        self.assertEqual(self.display.geometry(window), (440, 342, 400, 340))
        # The caption is made at a low priority and may come a moment after
        # the first frame, more so on a busy machine.
        deadline = time.monotonic() + 3
        while True:
            at = self.shot_of(window)
            dark = [px for px in range(0, 200) for py in range(305, 329) if max(at(px, py)) < 100]
            if dark or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        for (px, py), colour in {(100, 75): RED, (300, 75): GREEN, (100, 225): BLUE,
                                 (300, 225): YELLOW, (200, 301): MAGENTA, (390, 320): WHITE,
                                 (390, 335): WHITE, (40, 335): CYAN}.items():
            self.assertTrue(near(at(px, py), colour), "%s at %s, want %s" % (at(px, py), (px, py),
                                                                            colour))
        # The frame along the window's edges, the track's outline.
        self.assertTrue(near(at(0, 100), (0, 0, 0)))
        self.assertTrue(near(at(300, 330), (0, 0, 0)))
        # The caption is drawn in the text bar, left-aligned.
        self.assertTrue(dark, "no caption drawn")
        self.assertLess(min(dark), 20)

        # The bar is a whole number of fifths of the track (80 pixels each),
        # and a tick makes it one fifth longer.
        def bar_width():
            row = self.shot_of(window)
            return next((px for px in range(1, 400) if not near(row(px, 335), CYAN)), 400)
        first = bar_width()
        self.assertIn(first % 80, (0, 79), first)
        deadline = time.monotonic() + 3
        while bar_width() == first and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertIn(bar_width() - first, (80, 160))

        self.display.press_escape(window)
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertEqual(l.launches(), [])

    def test_bar_fills_its_track_on_the_tick_before_the_launch(self):
        # 400 / 7 pixels a step: each tick's width comes from the count, so
        # the bar is the whole track, not 7 x 57, on the sixth tick.
        l = self.launcher({20: "7", 22: "#FALSE#"})
        proc = l.start(self.display)
        window = self.display.wait_for_window(proc.pid)
        x, y, _, _ = self.display.geometry(window)
        seen = []
        while proc.poll() is None:
            shot = self.display.screenshot()
            if not near(shot.at(x + 100, y + 75), RED):
                break  # the window has gone
            # The bar's right outline is its first pixel that is not cyan.
            width = 1 + next((px for px in range(1, 400) if not near(shot.at(x + px, y + 335), CYAN)),
                             400)
            if not seen or seen[-1] != width:
                seen.append(width)
            time.sleep(0.1)
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertEqual(len(l.launches(settle=1.0)), 1)
        steps = [round(400 * k / 7) for k in range(1, 8)]
        self.assertEqual(seen[-1], 400, seen)
        self.assertTrue(set(seen) <= set(steps), "%s, want widths among %s" % (seen, steps))

    def test_countdown_launches_on_the_second_tick(self):
        l = self.launcher({20: "2"})
        proc = l.start(self.display)
        self.display.wait_for_window(proc.pid)
        self.assertEqual(l.launches(settle=1.0), [])
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertEqual(len(l.launches(settle=1.5)), 1)

    def test_clicks(self):
        # X reports the wheel as buttons 4 to 7: scrolling is no press.
        for allowed, button, launches in ((True, 3, True), (False, 3, False), (True, 4, False),
                                          (True, 7, False), (True, 8, True)):
            with self.subTest(click_launches=allowed, button=button):
                l = self.launcher({22: "#TRUE#" if allowed else "#FALSE#", 20: "30"})
                proc = l.start(self.display)
                window = self.display.wait_for_window(proc.pid)
                self.display.xdotool("mousemove", "--window", window, "50", "50",
                                     "click", str(button))
                if launches:
                    status, err = self.finish(proc)
                    self.assertEqual(status, 0, err)
                    self.assertEqual(len(l.launches(settle=1.5)), 1)
                else:
                    time.sleep(0.5)
                    self.assertIsNone(proc.poll())
                    self.display.press_escape(window)
                    self.assertEqual(self.finish(proc)[0], 0)
                    self.assertEqual(l.launches(), [])

    def test_closed_from_outside_launches_nothing(self):
        l = self.launcher({20: "30"})
        proc = l.start(self.display)
        window = self.display.wait_for_window(proc.pid)
        subprocess.run([X_CLOSE, window], env={**os.environ, **self.display.env()}, check=True)
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertEqual(l.launches(), [])

    def test_x_server_going_away_launches_nothing(self):
        own = Display()
        l = self.launcher({20: "30"})
        proc = l.start(own)
        own.wait_for_window(proc.pid)
        own.close()
        status, _ = self.finish(proc)
        self.assertIn(status, (0, 1))
        self.assertEqual(l.launches(), [])

    def test_bad_pictures_are_reported(self):
        with open(os.path.join(os.path.dirname(__file__), "harness.py"), "rb") as f:
            not_a_picture = f.read(2000)
        jpeg = subprocess.run(["convert", "-size", "64x48", "xc:red", "jpeg:-"],
                              capture_output=True, check=True).stdout
        cases = {"missing": None, "empty": b"", "not a picture": not_a_picture,
                 "truncated": jpeg[: len(jpeg) // 2]}
        for name, data in cases.items():
            with self.subTest(picture=name):
                l = self.launcher()
                path = os.path.join(l.content, "splash.jpg")
                os.remove(path)
                if data is not None:
                    with open(path, "wb") as f:
                        f.write(data)
                proc = l.start(self.display)
                self.dismiss_message(proc)
                status, err = self.finish(proc)
                self.assertEqual(status, 1, err)
                self.assertIn(path, err)
                self.assertEqual(l.launches(), [])


TWO_HEADS = ["-screen", "1280x800+0+0", "-screen", "1280x800+1280+0", "+xinerama"]


def xephyr(*arguments):
    return lambda host: NestedDisplay(host, *arguments)


def primary_right_of_another(host):
    """The Xephyr of two heads, whose RandR is told of two monitors on them,
    the right one primary (xrandr marks it by the * before its name): RandR's
    primary display is Xinerama's second head. Without -noreset the server
    would forget them as soon as xrandr, its only client, left."""
    display = NestedDisplay(host, *TWO_HEADS, "-noreset")
    try:
        for name, left in (("left", 0), ("*right", 1280)):
            subprocess.run(["xrandr", "--setmonitor", name, "1280/339x800/212+%d+0" % left, "none"],
                           env={**os.environ, **display.env()}, check=True, capture_output=True)
    except BaseException:
        display.close()
        raise
    return display


class TwoMonitors(IntegrationCase):
    """Desktops of two 1280 x 800 monitors side by side: the splash is placed
    in the primary display, whether RandR or Xinerama tells of it, and its
    positions are measured from that display's top-left corner. The Xephyrs
    run inside this class's Xvfb; RandR's one monitor there is their first
    head, as is Xinerama's first, unless RandR is told of a primary monitor
    on the second. A server that tells of neither has the splash placed in
    its whole screen."""

    display_size = "2560x1024"
    # How each server is started, and the left edge and width of the
    # display the splash belongs in.
    servers = {
        "RandR and Xinerama": (xephyr(*TWO_HEADS), 0, 1280),
        "Xinerama alone": (xephyr(*TWO_HEADS, "-extension", "RANDR"), 0, 1280),
        "neither": (xephyr("-screen", "2560x800", "-xinerama", "-extension", "RANDR"), 0, 2560),
        "RandR's primary monitor on the second head": (primary_right_of_another, 1280, 1280),
    }

    def test_center_and_right(self):
        for name, (start, left, width) in self.servers.items():
            server = start(self.display)
            self.addCleanup(server.close)
            # The splash is 400 x 340 with its bars.
            for h, v, place in (('"Center"', '"Center"', (left + (width - 400) // 2, 230)),
                                ('"Right"', '"Down"', (left + width - 400, 800 - 340)),
                                ("10", "20", (left + 10, 20))):
                with self.subTest(server=name, horizontal=h, vertical=v):
                    l = self.launcher({16: h, 18: v, 20: "30"})
                    proc = l.start(server)
                    window = server.wait_for_window(proc.pid)
                    self.assertEqual(server.geometry(window), (*place, 400, 340))
                    server.press_escape(window)
                    status, err = self.finish(proc)
                    self.assertEqual(status, 0, err)

    def test_failure_message_is_centred_in_the_primary_display(self):
        nested = NestedDisplay(self.display, *TWO_HEADS)
        self.addCleanup(nested.close)
        l = self.launcher()
        os.remove(os.path.join(l.content, "splash.jpg"))
        proc = l.start(nested)
        window = nested.wait_for_window(proc.pid)
        x, y, w, h = nested.geometry(window)
        self.assertLessEqual(abs(x + w / 2 - 640), 1, (x, y, w, h))
        self.assertLessEqual(abs(y + h / 2 - 400), 1, (x, y, w, h))
        deadline = time.monotonic() + 20
        while proc.poll() is None and time.monotonic() < deadline:
            nested.xdotool("key", "--window", window, "Return", check=False)
            time.sleep(0.2)
        self.assertEqual(self.finish(proc)[0], 1)


class OtherScreenDepths(IntegrationCase):
    """Screens whose pixels are not 24-bit: 16-bit TrueColor, and 8-bit with a
    colour map, where the program converts each frame itself."""

    def test_the_picture_and_bars_show_in_their_colours(self):
        for depth in (16, 8):
            with self.subTest(depth=depth):
                display = Display("1280x1024", depth)
                self.addCleanup(display.close)
                l = self.launcher({20: "5"})
                proc = l.start(display)
                window = display.wait_for_window(proc.pid)
                time.sleep(0.5)
                x, y, _, _ = display.geometry(window)
                shot = display.screenshot()
                for (px, py), colour in {(100, 75): RED, (300, 75): GREEN, (100, 225): BLUE,
                                         (300, 225): YELLOW, (200, 301): MAGENTA,
                                         (40, 335): CYAN}.items():
                    seen = shot.at(x + px, y + py)
                    self.assertTrue(near(seen, colour, 12),
                                    "%s at %s, want %s" % (seen, (px, py), colour))
                display.press_escape(window)
                _, err = proc.communicate(timeout=15)
                self.assertEqual(proc.returncode, 0, err)


if __name__ == "__main__":
    unittest.main()
