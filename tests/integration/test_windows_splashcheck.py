"""splashcheck.exe under Wine: its verdicts by the Windows rules, and its
preview, painted by the launcher's own GDI painter.

Each folder is the one the Windows launcher's own tests run (test_windows),
so what the preview must show is what those tests see on screen.
"""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import near
from test_preview import read_picture
from test_windows import RUN_VIEWER, SPLASH, WINE_RUN, WineCase, windows_path

SPLASHCHECK = os.environ.get("SPLASHCHECK_EXE", "")


class CheckCase(WineCase):
    """splashcheck.exe shows no window, but it and reg run on the display
    too, as every Wine program of these tests does (see WineCase.wine)."""

    @classmethod
    def setUpClass(cls):
        if not SPLASHCHECK:
            raise unittest.SkipTest("SPLASHCHECK_EXE must be set")
        super().setUpClass()

    def registry(self, key, value):
        """A default value under `key`, taken away again after the test."""
        self.wine("reg", "add", key, "/ve", "/d", value, "/f", check=True)
        self.addCleanup(self.wine, "reg", "delete", key, "/f")

    def check(self, l, *options):
        """splashcheck.exe on the launcher, from its folder: status, stdout."""
        env = {**os.environ, "LC_ALL": "C.UTF-8", **self.display.env()}
        r = subprocess.run([WINE_RUN, SPLASHCHECK, *options, windows_path(l.program)],
                           cwd=l.folder, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=120)
        return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8", "replace")

    def findings(self, l, *options):
        status, out, err = self.check(l, "--json", *options)
        report = json.loads(out)
        self.assertEqual(report["exit_status"], status, err)
        return status, [(f["code"], f["item"]) for f in report["findings"]], report

    def picture(self, l, kind):
        """The test's picture in the settings folder as `kind` (by content;
        the name stays splash.jpg, as the launcher looks for it)."""
        path = os.path.join(l.content, "splash.jpg")
        if kind != "png":
            subprocess.run(["convert", "png:" + path, "%s:%s" % (kind, path)], check=True)


class Verdicts(CheckCase):
    def test_a_good_folder_has_no_findings_whatever_the_picture_format(self):
        # WIC reads each by its content, as the launcher does.
        for kind in ("png", "bmp", "gif", "jpeg"):
            with self.subTest(picture=kind):
                l = self.launcher(SPLASH)
                self.picture(l, kind)
                status, findings, report = self.findings(l)
                self.assertEqual((status, findings), (0, []), report)
                self.assertEqual(report["launch"]["argv"],
                                 [windows_path(l.folder) + "\\viewer.exe",
                                  windows_path(l.folder) + "\\readme.txt"])

    def test_a_keyword_in_the_wrong_case_is_an_error_at_item_48(self):
        l = self.launcher({**RUN_VIEWER, 48: '"With Shell"'})
        status, findings, report = self.findings(l)
        self.assertEqual(status, 2, report)
        # What the Linux checker finds for the same folder, in its words.
        self.assertEqual(findings, [("keyword_case", 48), ("no_launch_rule", 48)])
        self.assertEqual(report["findings"][0]["message"],
                         '"With Shell" differs from the keyword "with shell" only in case or '
                         'spacing; keywords must match exactly. So no launch rule matches, and '
                         'the launcher fails.')
        status, text, _ = self.check(l)
        self.assertEqual(status, 2)
        self.assertIn('item 48 launch_mode "With Shell" [keyword_case]', text)

    def test_the_settings_are_read_in_the_encoding_the_launcher_reads(self):
        # A byte-order mark, else UTF-8 when valid, else the ANSI code page
        # (1252 under Wine in a C.UTF-8 locale).
        caption = "Caf\u00e9 \u00e0 la carte"
        cases = (("cp1252", "the ANSI code page (1252)"),
                 ("utf-8", "UTF-8"),
                 ("utf-8-sig", "UTF-8 with a byte-order mark"),
                 ("utf-16", "UTF-16 little-endian"))
        for encoding, read_as in cases:
            with self.subTest(encoding=encoding):
                l = self.launcher({**SPLASH, 28: "#TRUE#", 30: '"%s"' % caption},
                                  encoding=encoding)
                status, findings, report = self.findings(l)
                self.assertEqual(report["encoding"], read_as)
                self.assertEqual(report["items"][29]["used_as"], '"%s"' % caption)

    def test_a_mistake_in_splashlaunch_ini_is_a_finding_with_its_file_and_line(self):
        # Notepad's "Unicode": UTF-16 with its mark, as the settings file.
        l = self.launcher(SPLASH)
        with open(os.path.join(l.content, "splashlaunch.ini"), "wb") as f:
            f.write("[launch]\r\nclose = when window\r\n".encode("utf-16"))
        status, findings, report = self.findings(l)
        self.assertEqual((status, findings), (2, [("ini_unknown_keyword", None)]), report)
        finding = report["findings"][0]
        self.assertTrue(finding["file"].endswith("\\splashlaunch.ini"), finding)
        self.assertEqual(finding["line"], 2)
        self.assertIn('Did you mean "when window shows"?', finding["hint"])
        self.assertEqual((report["options"]["present"], report["options"]["taken"]), (True, False))

    def test_the_file_type_needs_a_program_to_open_it(self):
        # A type the shell's association knows, and one it does not.
        self.registry("HKCR\\.splashok", "splashokfile")
        self.registry("HKCR\\splashokfile\\shell\\open\\command", "notepad.exe \"%1\"")
        for name, expected in (("notes.splashok", []), ("notes.splashnone", [("no_application", 4)])):
            with self.subTest(file=name):
                l = self.launcher({**SPLASH, 48: '"without shell"', 4: '"%s"' % name})
                open(os.path.join(l.folder, name), "w").close()
                status, findings, report = self.findings(l)
                self.assertEqual((status, findings), (1 if expected else 0, expected), report)

    def test_a_program_is_looked_for_where_create_process_looks(self):
        # Under "current" a bare name is looked for in the launcher's folder
        # too, and ".exe" is added; the shell's App Paths are not looked in.
        self.registry("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"
                      "registered.exe", "C:\\windows\\system32\\notepad.exe")
        cases = (("viewer", [], ""),
                 ("notepad", [], ""),
                 ("nosuchviewer", [("program_missing", 6)], ""),
                 ("registered", [("program_missing", 6)], "App Paths"))
        for program, expected, hint in cases:
            with self.subTest(program=program):
                l = self.launcher({**SPLASH, 46: '"current"', 6: '"%s"' % program})
                status, findings, report = self.findings(l)
                self.assertEqual(findings, expected, report)
                self.assertEqual(status, 2 if expected else 0)
                if hint:
                    self.assertIn(hint, report["findings"][0]["hint"])


class Preview(CheckCase):
    def preview(self, l, *options):
        path = os.path.join(l.tmp, "preview.png")
        status, out, err = self.check(l, "--preview", windows_path(path), *options)
        self.assertEqual(status, 0, out + err)
        return read_picture(path)

    def test_the_preview_is_the_splash_the_launcher_paints(self):
        # The pixels test_windows finds on the launcher's window: picture
        # quarters stretched to 400 x 300, the bar a quarter of the track at
        # first and half of it after a tick, the frame along the edge.
        expected = [((100, 75), (255, 0, 0)), ((300, 75), (0, 255, 0)),
                    ((100, 225), (0, 0, 255)), ((300, 225), (255, 255, 0)),
                    ((50, 305), (0, 255, 255)), ((300, 305), (255, 255, 255)),
                    ((0, 75), (0, 0, 0)), ((399, 225), (0, 0, 0))]
        for kind in ("png", "bmp", "gif"):
            with self.subTest(picture=kind):
                l = self.launcher({**SPLASH, 20: "4"})
                self.picture(l, kind)
                shot = self.preview(l)
                self.assertEqual((shot.width, shot.height), (400, 310))
                for (x, y), colour in expected:
                    self.assertEqual(shot.at(x, y), colour, "at %d,%d" % (x, y))
                self.assertEqual(self.preview(l, "--frame", "1").at(150, 305), (0, 255, 255))

    def test_dpi_and_outline(self):
        l = self.launcher({**SPLASH, 20: "4"})
        # 144 DPI: every length in pixels half as long again.
        shot = self.preview(l, "--dpi", "144")
        self.assertEqual((shot.width, shot.height), (600, 465))
        self.assertTrue(near(shot.at(150, 112), (255, 0, 0), 8), shot.at(150, 112))
        # The outline is drawn over the picture; the middle stays as it was.
        plain, outlined = self.preview(l), self.preview(l, "--outline")
        self.assertEqual(outlined.at(200, 150), plain.at(200, 150))
        self.assertNotEqual(outlined.at(1, 1), plain.at(1, 1))



class NewFolder(CheckCase):
    def test_a_new_folder_has_its_launcher_and_passes(self):
        # As unpacked from the zip: the launcher beside splashcheck.exe.
        tmp = tempfile.mkdtemp(prefix="splashlaunch-wine-new-")
        self.addCleanup(shutil.rmtree, tmp, True)
        tools = os.path.join(tmp, "tools")
        os.makedirs(tools)
        splashcheck = os.path.join(tools, "splashcheck.exe")
        shutil.copy(SPLASHCHECK, splashcheck)
        shutil.copy(os.environ["SPLASHLAUNCH_EXE"], os.path.join(tools, "splashlaunch.exe"))
        folder = os.path.join(tmp, "My Apps")
        env = {**os.environ, "LC_ALL": "C.UTF-8", **self.display.env()}

        def run(*args):
            r = subprocess.run([WINE_RUN, splashcheck, *args], cwd=tmp, env=env,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8", "replace")

        status, out, err = run("--new", windows_path(os.path.join(folder, "manual")),
                               "--size", "480x300", "--caption", "Caf\u00e9", "--copy-launcher")
        # It ends with the check of what it wrote: see below.
        self.assertLessEqual(status, 1, out + err)
        content = os.path.join(folder, "manual content")
        with open(os.path.join(content, "splash.jpg"), "rb") as f:
            self.assertEqual(f.read(3), b"\xff\xd8\xff")
        with open(os.path.join(folder, "manual.exe"), "rb") as f:
            self.assertEqual(f.read(2), b"MZ")
        self.assertTrue(os.path.isfile(os.path.join(content, "QRS.dat")))
        self.assertTrue(os.path.isfile(os.path.join(content, "splashlaunch.ini")))

        status, out, err = run("--json", windows_path(os.path.join(folder, "manual.exe")))
        report = json.loads(out)
        # Whether a program opens .txt is the prefix's setting, not the
        # folder's.
        others = [f["code"] for f in report["findings"] if f["code"] != "no_application"]
        self.assertEqual(others, [], report["findings"])
        self.assertLessEqual(status, 1)
        self.assertEqual(report["items"][29]["used_as"], '"Caf\u00e9"')
        # The options file it wrote reads back as the defaults.
        options = report["options"]
        self.assertEqual((options["present"], options["taken"], options["encoding"]),
                         (True, True, "ASCII"))
        self.assertEqual(options["launch"], {"start": "after splash", "close": "after duration",
                                             "longest": 60, "working folder": "as started",
                                             "second start": "allowed"})

        # Never over what is there.
        status, out, err = run("--new", windows_path(os.path.join(folder, "manual")))
        self.assertNotEqual(status, 0)


if __name__ == "__main__":
    unittest.main()
