"""Bad settings folders, run against the real program: each ends with a
message that names the file, the item and the value, on screen and on
standard error, with exit status 1 and nothing started."""

import os
import signal
import struct
import subprocess
import time
import unittest
import zlib

from harness import Display, IntegrationCase, RECORDER, settings_text, DEFAULT_ITEMS

QRS = "{content}/QRS.dat"
PICTURE = "{content}/splash.jpg"
INI = "{content}/splashlaunch.ini"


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


def fifo(path=QRS):
    def act(l):
        p = path.format(content=l.content)
        os.remove(p)
        os.mkfifo(p)
    return act


def device(path):
    """A symbolic link to a device: looked at, never opened."""
    def act(l):
        p = path.format(content=l.content)
        os.remove(p)
        os.symlink("/dev/zero", p)
    return act


def symlink_loop(l):
    """The settings folder: a symbolic link to itself."""
    subprocess.run(["rm", "-rf", l.content], check=True)
    os.symlink(l.content, l.content)


def folder_a_file(l):
    subprocess.run(["rm", "-rf", l.content], check=True)
    with open(l.content, "w") as f:
        f.write("not a folder\n")


def name_too_long(l):
    """A program whose settings folder's name is longer than a name can be."""
    longer = os.path.join(l.folder, "p" * 250)
    os.rename(l.program, longer)
    l.program = longer


def png_bomb(width, height):
    """A one-bit PNG of zeros: a few bytes per million pixels."""
    def act(l):
        squeeze = zlib.compressobj(9)
        row = bytes((width + 7) // 8 + 1)
        data = b"".join(squeeze.compress(row) for _ in range(height)) + squeeze.flush()
        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        with open(PICTURE.format(content=l.content), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" +
                    chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)) +
                    chunk(b"IDAT", data) + chunk(b"IEND", b""))
    return act


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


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
    ("position not a keyword or number", write(items(i16='"right"')),
     [QRS + ", line 16, item 16 (horizontal_position): \"right\" is not a keyword or a number. "
      'Did you mean "Right"? Write "Center", "Right" or "Right2", or a number of pixels.']),
    ("show_splash neither True nor False", write(items(i10='"True"')),
     [QRS, "line 10, item 10 (show_splash)", '"True"', "#TRUE# or #FALSE#"]),
    ("show_splash a number other than -1 and 0", write(items(i10="1")),
     [QRS, "item 10 (show_splash): 1 is neither True nor False"]),
    ("items shifted by a blank line", write("\r\n" + items()),
     [QRS, "seem shifted by one"]),
    ("duration 0 with the progress bar", write(items(i20="0")),
     [QRS, "item 20 (duration)", "0"]),
    ("duration not a number", write(items(i20='"soon"', i38="#FALSE#")),
     [QRS, "item 20 (duration)", '"soon"']),
    ("no launch rule", write(items(i10="#FALSE#", i48='"With Shell"')),
     [QRS, "item 48", '"With Shell"']),
    ("shell_program missing", write(items(i10="#FALSE#", i48='"with shell"', i6='"no-such-viewer"')),
     ['"no-such-viewer"', "no such program", "shell_program"]),
    ("shell_program a folder in the program's folder",
     run_all(write(items(i48='"with shell"', i46='"project"', i6='"docs"')),
             lambda l: os.makedirs(os.path.join(l.folder, "docs"))),
     ["docs", "not an executable file", "shell_program"]),
    ("shell_program not executable",
     write(items(i48='"with shell"', i46='"project"', i6='"readme.txt"')),
     ["readme.txt", "not an executable file", "shell_program"]),
    ("target_file too long",
     write(items(i10="#FALSE#", i44='"current"', i4='"/%sx.txt"' % (("d" * 200 + "/") * 21))),
     ["item 4 (target_file)", "has a name longer than the system allows (4227 bytes"]),
    ("target_file's name too long", write(items(i10="#FALSE#", i4='"%s.txt"' % ("n" * 300))),
     ["item 4 (target_file)", "has a name longer than the system allows"]),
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
    ("QRS.dat a named pipe", fifo(QRS), [QRS, "is a named pipe, not a file"]),
    ("picture a named pipe", fifo(PICTURE), [PICTURE, "is a named pipe, not a file"]),
    ("picture a device", device(PICTURE), [PICTURE, "is a device, not a file"]),
    ("settings folder a loop of symbolic links", symlink_loop,
     [QRS, "loop of symbolic links"]),
    ("settings folder a file", folder_a_file, ["{content}", "is not a folder", QRS]),
    ("settings folder's name too long", name_too_long, ["longer than the system allows"]),
    ("number too large for a double", write(items(i12="1" + "0" * 400)),
     [QRS, "item 12 (splash_width)", "too large for a number"]),
    ("position far to the left", write(items(i16="-100000")),
     [QRS, "item 16 (horizontal_position)", "too far left"]),
    ("position far up", write(items(i18='"-100000"')),
     [QRS, "item 18 (vertical_position)", "too far up"]),
    ("picture a decompression bomb", png_bomb(20000, 20000),
     [PICTURE, "20000 x 20000 pixels", "at most 64 million"]),
    ("UTF-16 with a lone surrogate",
     write(utf16(items(i30='"@ alone"')).replace("@".encode("utf-16-le"), b"\x00\xd8")),
     [QRS, "item 30", "not valid UTF-16"]),
]


def ini(text):
    return write(text, INI)


# A mistake in splashlaunch.ini, each key's among them, is told before any
# window as a mistake in the settings file is.
CASES += [
    ("ini: unknown section", ini("[lanch]\nstart = with splash\n"),
     [INI + ", line 1: [lanch] is not a section this file takes. Did you mean [launch]?"]),
    ("ini: unknown key", ini("[launch]\nstrat = with splash\n"),
     [INI + ', line 2: [launch] has no key "strat". Did you mean "start"?']),
    ("ini: start", ini("; options\n[launch]\nstart = with splsh\n"),
     [INI + ', line 3: start = "with splsh" is not a value start takes. Did you mean '
      '"with splash"? Write "after splash" or "with splash".']),
    ("ini: close", ini("[launch]\nclose = when window\n"),
     [INI + ', line 2', 'Did you mean "when window shows"?']),
    ("ini: longest 0", ini("[launch]\nlongest = 0\n"),
     [INI + ', line 2: longest = "0" is out of range. Write a whole number of seconds from 1 '
      "to 3600."]),
    ("ini: longest 3601", ini("[launch]\nlongest = 3601\n"), [INI, "out of range"]),
    ("ini: longest not a number", ini("[launch]\nlongest = soon\n"),
     [INI, 'longest = "soon" is not a whole number']),
    ("ini: working folder", ini("[launch]\nworking folder = here\n"),
     [INI, 'Write "as started", "launcher" or "target".']),
    ("ini: second start", ini("[launch]\nsecond start = never\n"),
     [INI, 'Write "allowed" or "brings the first forward".']),
    ("ini: a key twice", ini("[launch]\nstart = with splash\n\nSTART = after splash\n"),
     [INI + ", line 4: start is given a second time; line 2 gave it already."]),
    ("ini: a folder", lambda l: os.mkdir(INI.format(content=l.content)), [INI, "is a folder"]),
    ("ini: a named pipe", run_all(ini(""), fifo(INI)), [INI, "is a named pipe, not a file"]),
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

    def test_permission_faults(self):
        # Root reads every file; without its two capabilities for that it
        # meets the permissions as anyone else does.
        as_anyone = (["setpriv", "--bounding-set", "-dac_override,-dac_read_search",
                      "--inh-caps", "-dac_override,-dac_read_search", "--"]
                     if os.geteuid() == 0 else [])
        cases = [
            ("QRS.dat unreadable", "QRS.dat", 0o000,
             [QRS, "cannot be opened", "permission to read it is denied"]),
            ("settings folder not searchable", "", 0o600,
             ["{content}", "may not be searched", QRS]),
        ]
        for name, inside, mode, needles in cases:
            with self.subTest(name):
                l = self.launcher()
                path = os.path.join(l.content, inside) if inside else l.content
                os.chmod(path, mode)
                self.addCleanup(os.chmod, path, 0o755)
                proc = l.start(display=None, prefix=as_anyone)
                status, err = self.finish(proc)
                self.assertEqual(status, 1, err)
                for needle in needles:
                    self.assertIn(needle.format(content=l.content), err)

    def test_closed_standard_error(self):
        # Started with 2>&-: the message must still reach the screen, and no
        # X connection may stand where standard error was.
        l = self.launcher()
        os.remove(os.path.join(l.content, "QRS.dat"))
        proc = l.start(self.display, prefix=["sh", "-c", 'exec "$0" 2>&-'])
        self.assertTrue(self.dismiss_message(proc))
        status, _ = self.finish(proc)
        self.assertEqual(status, 1)
        self.assertEqual(l.launches(settle=0.2), [])

    def test_splashcheck_names_a_named_pipe_and_ends(self):
        splashcheck = os.environ.get("SPLASHCHECK_BIN", "")
        if not splashcheck:
            self.skipTest("SPLASHCHECK_BIN is not set")
        for name, breaks, needle in [("QRS.dat", fifo(QRS), QRS), ("picture", fifo(PICTURE), PICTURE)]:
            with self.subTest(name):
                l = self.launcher()
                breaks(l)
                result = subprocess.run([splashcheck, l.content], capture_output=True, text=True,
                                        timeout=20)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn(needle.format(content=l.content) + '" is a named pipe, not a file',
                              result.stdout)


# Starts the argv recorder with the target at once: what it is given is
# what was read.
RUN_RECORDER = {10: "#FALSE#", 48: '"with shell"', 6: '"%s"' % RECORDER, 46: '"current"',
                44: '"project"'}


class Encodings(IntegrationCase):
    """What a user's editor saves reads as the user wrote it: the caption
    reaches the screen, and the target's name the desktop, unchanged."""

    def test_each_encoding_reads_what_was_written(self):
        name = "D\u00e9marrage-\u0394.txt"
        text = settings_text({**DEFAULT_ITEMS, **RUN_RECORDER, 4: '"%s"' % name})
        cases = [
            ("UTF-8 without a mark", text.encode("utf-8"), "UTF-8"),
            ("UTF-8 with a mark", b"\xef\xbb\xbf" + text.encode("utf-8"),
             "UTF-8 with a byte-order mark"),
            ("UTF-16 little-endian", b"\xff\xfe" + text.encode("utf-16-le"), "UTF-16 little-endian"),
            ("UTF-16 big-endian", b"\xfe\xff" + text.encode("utf-16-be"), "UTF-16 big-endian"),
        ]
        splashcheck = os.environ.get("SPLASHCHECK_BIN", "")
        for what, data, encoding in cases:
            with self.subTest(what):
                l = self.launcher()
                with open(os.path.join(l.folder, name), "w") as f:
                    f.write("hello\n")
                l.write_settings(data)
                status, err = self.finish(l.start(self.display))
                self.assertEqual(status, 0, err)
                runs = l.launches(settle=1.0)
                self.assertEqual(len(runs), 1, runs)
                self.assertEqual(runs[0][-1], os.path.join(l.folder, name))
                if splashcheck:
                    out = subprocess.run([splashcheck, l.content], capture_output=True,
                                         text=True, timeout=20).stdout
                    self.assertIn("(%s, 48 of 48 items)" % encoding, out)

    def test_a_file_in_the_legacy_code_page_reads_as_before(self):
        text = settings_text({**DEFAULT_ITEMS, **RUN_RECORDER, 4: '"caf\u00e9.txt"'})
        l = self.launcher()
        with open(os.path.join(l.folder, "caf\u00e9.txt"), "w") as f:
            f.write("hello\n")
        l.write_settings(text.encode("cp1252"))
        status, err = self.finish(l.start(self.display))
        self.assertEqual(status, 0, err)
        runs = l.launches(settle=1.0)
        self.assertEqual([r[-1] for r in runs], [os.path.join(l.folder, "caf\u00e9.txt")])
        splashcheck = os.environ.get("SPLASHCHECK_BIN", "")
        if splashcheck:
            out = subprocess.run([splashcheck, l.content], capture_output=True, text=True,
                                 timeout=20).stdout
            self.assertIn("(Windows-1252, 48 of 48 items)", out)


class DisplayLost(IntegrationCase):
    def test_the_x_server_going_away_is_told_and_launches_nothing(self):
        display = Display()
        self.addCleanup(lambda: display.proc.poll() is None and display.close())
        l = self.launcher({20: "30"})
        proc = l.start(display)
        display.wait_for_window(proc.pid)
        display.proc.send_signal(signal.SIGKILL)
        display.proc.wait(10)
        status, err = self.finish(proc)
        self.assertEqual(status, 0, err)
        self.assertIn("the display closed while the splash was shown; nothing was launched", err)
        self.assertEqual(l.launches(settle=0.5), [])


class Faults(IntegrationCase):
    def test_esc_in_the_launching_tick(self):
        # Well before the tick Esc wins, well after it the launch has
        # happened; in between either may, but never both and never neither
        # in a way that looks like a success.
        for delay, launches in ((0.4, [0]), (0.95, [0, 1]), (1.0, [0, 1]), (1.05, [0, 1]),
                                (1.8, [1])):
            with self.subTest(delay=delay):
                l = self.launcher({20: "1"})
                proc = l.start(self.display)
                window = self.display.wait_for_window(proc.pid)
                time.sleep(delay)
                self.display.press_escape(window)
                status, err = self.finish(proc)
                self.assertEqual(status, 0, err)
                self.assertEqual(err, "")
                self.assertIn(len(l.launches(settle=1.0)), launches)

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
