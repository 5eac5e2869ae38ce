"""The launch at once (no splash): what is started, exactly, and failures."""

import os
import shutil
import signal
import time
import unittest

from harness import IntegrationCase, RECORDER

NO_SPLASH = {10: "#FALSE#"}
RUN = {**NO_SPLASH, 48: '"with shell"'}
# The program's folder and the target's: shell_program_location (46) and
# target_location (44).
RULE = {3: {46: '"current"', 44: '"current"'}, 4: {46: '"project"', 44: '"current"'},
        5: {46: '"current"', 44: '"project"'}, 6: {46: '"project"', 44: '"project"'}}
SYSTEM_PATH = "/usr/local/bin:/usr/bin:/bin"


def script(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)


def marker(path):
    """A program that leaves PATH.ran behind when it is started."""
    script(path, 'touch "$0.ran"')
    return path + ".ran"


class LaunchAtOnce(IntegrationCase):
    def test_shell_open_hands_the_file_to_the_desktop(self):
        for location, target, expected in (
                ('"project"', '"readme.txt"', "{folder}/readme.txt"),
                ('"current"', '"readme.txt"', "readme.txt"),
                # An address, which is no file, goes to its scheme's program.
                ('"current"', '"mailto:someone@example.org"', "mailto:someone@example.org")):
            with self.subTest(target_location=location, target=target):
                l = self.launcher({**NO_SPLASH, 44: location, 4: target})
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

    def test_a_dot_in_the_name_is_no_extension(self):
        l = self.launcher({**NO_SPLASH, 48: '"with shell"', 6: '"%s"' % RECORDER,
                           46: '"current"', 44: '"project"'}, name="Studio 3.1")
        status, err = self.finish(l.start(display=None))
        self.assertEqual(status, 0, err)
        self.assertEqual(l.launches(), [[RECORDER, os.path.join(l.folder, "readme.txt")]])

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

    def test_started_by_a_relative_path(self):
        # The folder is the one the path names, "." and ".." read as written.
        l = self.launcher({**NO_SPLASH, 48: '"with shell"', 6: '"%s"' % RECORDER,
                           46: '"current"', 44: '"project"'}, name="demo")
        sibling = os.path.join(l.tmp, "sibling")
        os.makedirs(sibling)
        name = os.path.basename(l.program)
        folder = os.path.basename(l.folder)
        for cwd, path in ((l.folder, "./" + name), (sibling, "../%s/./%s" % (folder, name)),
                          (sibling, "..//sibling/../%s/%s" % (folder, name))):
            with self.subTest(path=path):
                status, err = self.finish(l.start(display=None, cwd=cwd, program=path))
                self.assertEqual(status, 0, err)
                self.assertEqual(l.launches()[-1], [RECORDER, os.path.join(l.folder, "readme.txt")])

class PiecesOfTheCommandLine(IntegrationCase):
    """Each piece reaches the program as the command line names it."""

    def run_launcher(self, items, folder="launcher", programs=(), env=None, cwd=None):
        l = self.launcher({**RUN, **items}, folder=folder)
        for name in programs:
            shutil.copy(RECORDER, os.path.join(l.folder, name))
        status, err = self.finish(l.start(display=None, env=env, cwd=cwd))
        return l, status, err

    def test_joined_pieces_are_one_path(self):
        cases = [
            # folder name, rule, shell_program, target_file, programs in the
            # folder, what the program gets after its own name
            ("launcher", 5, RECORDER, "my file.txt", (), ["{f}/my file.txt"]),
            ("My Apps", 6, "viewer --fullscreen", "readme.txt", ("viewer",),
             ["--fullscreen", "{f}/readme.txt"]),
            ("launcher", 4, "viewer --fullscreen", "readme.txt", ("viewer",),
             ["--fullscreen", "readme.txt"]),
            ("My Apps", 6, "my viewer", "readme.txt", ("my viewer",), ["{f}/readme.txt"]),
            ("launcher", 4, "my viewer -t", "readme.txt", ("my viewer",), ["-t", "readme.txt"]),
            ("tab\there", 6, "viewer", "readme.txt", ("viewer",), ["{f}/readme.txt"]),
            ("My Apps", 5, RECORDER, 'say "hi".txt', (), ['{f}/say "hi".txt']),
            # A quote in the folder is escaped in an argument; only a program's
            # name cannot carry one.
            ('say "hi"', 5, RECORDER, "readme.txt", (), ["{f}/readme.txt"]),
            # As written stays as written.
            ("launcher", 3, RECORDER, "a b.txt", (), ["a", "b.txt"]),
        ]
        for folder, rule, program, target, programs, expected in cases:
            with self.subTest(folder=folder, rule=rule, program=program, target=target):
                # A name holding a quote is written without quotes around it.
                item = target if '"' in target else '"%s"' % target
                l, status, err = self.run_launcher(
                    {**RULE[rule], 6: '"%s"' % program, 4: item}, folder, programs)
                self.assertEqual(status, 0, err)
                runs = l.launches()
                self.assertEqual(len(runs), 1, runs)
                first = os.path.join(l.folder, programs[0]) if programs else RECORDER
                self.assertEqual(runs[0], [first] + [e.format(f=l.folder) for e in expected])

    def test_command_lines_that_start_nothing(self):
        cases = [
            # An empty or blank program name would run the target itself.
            ("launcher", 5, "", ['item 6 (shell_program): "" names no program']),
            ("launcher", 5, "  ", ['item 6 (shell_program): "  "', "begins with a blank"]),
            # Under "project" it would name the folder itself.
            ("launcher", 6, "", ['item 6 (shell_program): "" names no program',
                                 "that would name the folder itself"]),
            ('say "hi"', 6, "viewer", ["folder", 'say \"hi\"', "double quote"]),
        ]
        for folder, rule, program, needles in cases:
            with self.subTest(folder=folder, program=program):
                l = self.launcher({**RUN, **RULE[rule], 6: '"%s"' % program, 4: '"run-me"'},
                                  folder=folder)
                shutil.copy(RECORDER, os.path.join(l.folder, "run-me"))
                shutil.copy(RECORDER, os.path.join(l.folder, "viewer"))
                status, err = self.finish(l.start(display=None))
                self.assertEqual(status, 1, err)
                for needle in needles:
                    self.assertIn(needle, err)
                self.assertEqual(l.launches(), [])

    def test_path_search(self):
        l = self.launcher({**RUN, **RULE[5], 6: '"viewer"'})
        first, second = os.path.join(l.tmp, "first"), os.path.join(l.tmp, "second")
        os.makedirs(first)
        os.makedirs(second)
        # The first of several PATH entries wins.
        shutil.copy(RECORDER, os.path.join(first, "viewer"))
        in_second = marker(os.path.join(second, "viewer"))
        status, err = self.finish(l.start(env={"PATH": ":".join([first, second, SYSTEM_PATH])}))
        self.assertEqual(status, 0, err)
        self.assertEqual(l.launches(), [["viewer", os.path.join(l.folder, "readme.txt")]])
        self.assertFalse(os.path.exists(in_second))
        # An empty entry is not the working folder, at the start, between or
        # at the end.
        in_working_folder = marker(os.path.join(l.tmp, "viewer"))
        for path in (":" + SYSTEM_PATH, SYSTEM_PATH + "::/sbin", SYSTEM_PATH + ":", "."):
            with self.subTest(PATH=path):
                status, err = self.finish(l.start(env={"PATH": path}, cwd=l.tmp))
                self.assertEqual(status, 1, err)
                self.assertIn("no such program in the folders of PATH", err)
                self.assertFalse(os.path.exists(in_working_folder))


    def test_a_program_path_with_blanks(self):
        # Read as Windows reads an unquoted program: the shortest part that
        # ends before a blank and is a program, the rest its arguments.
        l = self.launcher(RUN)
        program = os.path.join(l.tmp, "sp ace", "my tools", "viewer")
        os.makedirs(os.path.dirname(program))
        shutil.copy(RECORDER, program)
        target = os.path.join(l.folder, "readme.txt")
        shorter = os.path.join(l.tmp, "sp")

        def started(written):
            l.items.update({6: '"%s"' % written, **RULE[5]})
            l.write_settings()
            if os.path.exists(l.record):
                os.remove(l.record)
            status, err = self.finish(l.start(display=None))
            self.assertEqual(status, 0, err)
            return l.launches()

        self.assertEqual(started(program + " --x"), [[program, "--x", target]])
        self.assertEqual(started(program), [[program, target]])
        # A program that a shorter part names wins, as on Windows.
        shutil.copy(RECORDER, shorter)
        self.assertEqual(started(program), [[shorter, "ace/my", "tools/viewer", target]])


class DesktopOpener(IntegrationCase):
    """xdg-open stood in for by a program of the test's, first on PATH."""

    def opener(self, l, body=None):
        folder = os.path.join(l.tmp, "opener")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "xdg-open")
        if body is None:
            shutil.copy(RECORDER, path)
        else:
            script(path, body)
        return {"PATH": folder + ":" + SYSTEM_PATH}

    def test_the_argument_it_gets(self):
        for target, location, expected in (("-notes.txt", '"current"', "./-notes.txt"),
                                           ("my notes.txt", '"project"', "{f}/my notes.txt")):
            with self.subTest(target=target):
                l = self.launcher({**NO_SPLASH, 4: '"%s"' % target, 44: location})
                with open(os.path.join(l.folder, target), "w") as f:
                    f.write("notes\n")
                status, err = self.finish(l.start(env=self.opener(l), cwd=l.folder))
                self.assertEqual(status, 0, err)
                self.assertEqual(l.launches(), [["xdg-open", expected.format(f=l.folder)]])

    def test_its_failure_is_reported_after_the_splash(self):
        l = self.launcher({10: "#TRUE#", 20: "1"})
        env = self.opener(l, "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3")
        proc = l.start(self.display, env=env)
        splash = self.display.wait_for_window(proc.pid)
        # The message comes in a window of its own once the splash is gone.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            shown = self.display.xdotool("search", "--onlyvisible", "--pid", str(proc.pid),
                                         check=False).stdout.split()
            if shown and splash not in shown:
                break
            time.sleep(0.05)
        self.assertEqual(len(shown), 1, shown)
        self.assertNotIn(splash, shown)
        while proc.poll() is None and time.monotonic() < deadline:
            self.display.xdotool("key", "--window", shown[0], "Return", check=False)
            time.sleep(0.2)
        status, err = self.finish(proc)
        self.assertEqual(status, 1, err)
        for needle in (os.path.join(l.folder, "readme.txt"), "no application is set to open",
                       "status 3", "xdg-open: no method available"):
            self.assertIn(needle, err)

    def test_failures_without_a_display(self):
        cases = (("exit 4", ["or the one that is set failed", "status 4."]),
                 ('echo "not found" >&2; exit 2', ["did not find the file", "not found"]),
                 ("kill -9 $$", ["ended by signal 9"]))
        for body, needles in cases:
            with self.subTest(body=body):
                l = self.launcher(NO_SPLASH)
                status, err = self.finish(l.start(env=self.opener(l, body)))
                self.assertEqual(status, 1, err)
                for needle in [os.path.join(l.folder, "readme.txt")] + needles:
                    self.assertIn(needle, err)

    def test_one_that_keeps_running_has_handed_over(self):
        l = self.launcher(NO_SPLASH)
        pid_file = os.path.join(l.tmp, "opener.pid")
        env = self.opener(l, 'echo $$ > "%s"; echo "opened" >&2; exec sleep 60 >/dev/null' % pid_file)
        status, err = self.finish(l.start(env=env))
        self.assertEqual(status, 0, err)
        # What it said so far goes to the launcher's standard error.
        self.assertIn("opened", err)
        with open(pid_file) as f:
            pid = int(f.read())
        self.assertTrue(os.path.exists("/proc/%d" % pid), "the opener ended with the launcher")
        os.kill(pid, signal.SIGKILL)

    def test_an_empty_path_entry_is_not_the_working_folder(self):
        l = self.launcher(NO_SPLASH)
        planted = marker(os.path.join(l.tmp, "xdg-open"))
        status, err = self.finish(l.start(self.display, env={"PATH": ":" + SYSTEM_PATH},
                                          cwd=l.tmp))
        self.assertEqual(status, 0, err)
        self.assertFalse(os.path.exists(planted))
        # The real xdg-open hands the file to the test desktop's recorder.
        self.assertEqual([r[1:] for r in l.launches(settle=1.5)],
                         [[os.path.join(l.folder, "readme.txt")]])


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
        self.expect_failure(l, ['item 8 (window_state): "max" is not a keyword or a number'], display=False)

    def test_target_that_does_not_exist(self):
        l = self.launcher({**NO_SPLASH, 4: '"missing.txt"'})
        self.expect_failure(l, ["missing.txt", "does not exist"])


if __name__ == "__main__":
    unittest.main()
