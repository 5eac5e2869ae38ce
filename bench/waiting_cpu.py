#!/usr/bin/env python3
"""The processor a splash uses while it waits, with and without
splashlaunch.ini's wait for the started program's window.

    python3 bench/waiting_cpu.py PROGRAM [SECONDS]

PROGRAM is a built splashlaunch. Each way of waiting runs on an Xvfb of its
own, with the bundled demo's settings and picture: the countdown alone (a
long duration), and a target started with the splash whose window never
shows, the splash waiting for it. The launcher's processor time, from
/proc, between one second after the map and SECONDS later, per second of
wall time, as the median of three runs."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "examples", "demo", "start content")


def cpu_seconds(pid):
    """The time its threads have run, in nanoseconds as the scheduler
    counts it: far finer than utime and stime's clock ticks."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def launcher(work, name, program, ini, target):
    folder = os.path.join(work, name)
    content = os.path.join(folder, "start content")
    os.makedirs(content)
    shutil.copy(program, os.path.join(folder, "start"))
    shutil.copy(os.path.join(DEMO, "splash.jpg"), content)
    with open(os.path.join(DEMO, "QRS.dat")) as f:
        settings = f.read()
    settings = settings.replace('"duration:",4', '"duration:",600')
    settings = settings.replace('"shell_program:",""', '"shell_program:","%s"' % target)
    settings = settings.replace('"launch_mode:","without shell"', '"launch_mode:","with shell"')
    with open(os.path.join(content, "QRS.dat"), "w") as f:
        f.write(settings)
    if ini:
        with open(os.path.join(content, "splashlaunch.ini"), "w") as f:
            f.write(ini)
    return os.path.join(folder, "start")


def run_once(command, seconds):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    display = ":" + os.read(read, 64).decode().strip()
    os.close(read)
    env = {**os.environ, "DISPLAY": display}
    proc = subprocess.Popen([command], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                               env=env, capture_output=True, text=True)
            if r.stdout.strip():
                break
            time.sleep(0.05)
        time.sleep(1)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(proc.pid), time.monotonic()
        return (c1 - c0) * 1000 / (t1 - t0)
    finally:
        proc.kill()
        proc.wait()
        xvfb.terminate()
        xvfb.wait()


def main():
    program = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    work = tempfile.mkdtemp(prefix="splashlaunch-waiting-")
    # The target: a program that never shows a window and never ends.
    target = os.path.join(work, "never-shows")
    with open(target, "w") as f:
        f.write("#!/bin/sh\nexec sleep 100000\n")
    os.chmod(target, 0o755)
    ways = [
        ("countdown alone", ""),
        ("waiting for the window", "[launch]\nstart = with splash\nclose = when window shows\n"
                                   "longest = 3600\n"),
    ]
    try:
        print("%-26s %s" % ("splash", "CPU ms per second (median of 3)"))
        for name, ini in ways:
            command = launcher(work, name.replace(" ", "-"), program, ini, target)
            runs = [run_once(command, seconds) for _ in range(3)]
            print("%-26s %.3f   (%s)" % (name, statistics.median(runs),
                                         ", ".join("%.3f" % r for r in runs)))
    finally:
        subprocess.run(["pkill", "-f", target], check=False)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
