"""The launch at once (no splash): what is started, exactly, and failures."""

import os
import shutil
import unittest

from harness import IntegrationCase, RECORDER

NO_SPLASH = {10: "#FALSE#"}


class LaunchAtOnce(IntegrationCase):
    def test_shell_open_hands_the_file_to_the_desktop(self):
        for location, expected in (('"project"', "{folder}/readme.txt"),
                                   ('"current"', "readme.txt")):
            with self.subTest(target_location=location):
                l = self.launcher({**NO_SPLASH, 44: location})
                # "current" resolves from the working directory.
                status, err = self.finish(l.start(self.display, cwd=l.folder))
                self.assertEqual(status, 0, err)
                runs = l.launches(settle=1.5)
                self.assertEqual(len(runs), 1, runs)
                self.assertEqual(runs[0][1:], [expected.format(folder=l.folder)])

    def test_command_line_reaches_the_program_exactly(self):
        # Nothing a shell would read means anything: the launcher starts the
        # program itself, with no display needed.
        cases = [
            ({6: '"%s"' % RECORDER, 4: '"a;b|c&$(id)>*.txt"', 46: '"current"', 44: '"current"'},
             ["a;b|c&$(id)>*.txt"]),
            ({6: '%s --flag "one two"' % RECORDER, 4: '"x `y` $HOME"',
              46: '"current"', 44: '"current"'},
             ["--flag", "one two", "x", "`y`", "$HOME"]),
        ]
        for items, expected in cases:
            with self.subTest(items=items):
                l = self.launcher({**NO_SPLASH, **items, 48: '"with shell"'})
                status, err = self.finish(l.start(display=None))
                self.assertEqual(status, 0, err)
                runs = l.launches()
                self.assertEqual(len(runs), 1, runs)
                self.assertEqual(runs[0][1:], expected)

    def test_folder_with_spaces_stays_one_path(self):
        l = self.launcher({**NO_SPLASH, 48: '"with shell"', 6: '"viewer"', 46: '"project"',
                           44: '"project"'}, folder="My Apps; & $(x)")
        shutil.copy(RECORDER, os.path.join(l.folder, "viewer"))
        status, err = self.finish(l.start(display=None))
        self.assertEqual(status, 0, err)
        self.assertEqual(l.launches(), [[os.path.join(l.folder, "viewer"),
                                         os.path.join(l.folder, "readme.txt")]])

    def test_a_symlink_reads_the_settings_beside_itself(self):
        l = self.launcher({**NO_SPLASH, 48: '"with shell"', 6: '"%s"' % RECORDER,
                           46: '"current"', 44: '"project"'}, name="demo")
        elsewhere = os.path.join(l.tmp, "bin")
        os.makedirs(elsewhere)
        real = os.path.join(elsewhere, "splashlaunch")
        shutil.move(l.program, real)
        os.symlink(real, l.program)
        status, err = self.finish(l.start(display=None))
        self.assertEqual(status, 0, err)
        self.assertEqual(l.launches(), [[RECORDER, os.path.join(l.folder, "readme.txt")]])


class Failures(IntegrationCase):
    def expect_failure(self, launcher, needles, display=True):
        proc = launcher.start(self.display if display else None)
        if display:
            self.dismiss_message(proc)
        status, err = self.finish(proc)
        self.assertEqual(status, 1, err)
        for needle in needles:
            self.assertIn(needle, err)
        self.assertEqual(launcher.launches(), [])

    def test_missing_settings_file_is_shown_and_nothing_starts(self):
        l = self.launcher(NO_SPLASH)
        os.remove(os.path.join(l.content, "QRS.dat"))
        self.expect_failure(l, [os.path.join(l.content, "QRS.dat"), "does not exist"])

    def test_no_matching_rule(self):
        l = self.launcher({**NO_SPLASH, 48: '"With shell"'})
        self.expect_failure(l, ['launch_mode (item 48) is "With shell"',
                                '"with shell" or "without shell"'])

    def test_without_display_the_message_goes_to_stderr(self):
        l = self.launcher({**NO_SPLASH, 8: "max"})
        self.expect_failure(l, ['item 8 (window_state): "max" is not a number'], display=False)

    def test_target_that_does_not_exist(self):
        l = self.launcher({**NO_SPLASH, 4: '"missing.txt"'})
        self.expect_failure(l, ["missing.txt", "does not exist"])


if __name__ == "__main__":
    unittest.main()
