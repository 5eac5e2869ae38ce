#!/usr/bin/env python3
"""Runs every program under test through the probe, interleaved, and prints
medians and ratios. Started by bench/run.sh, which builds the programs and
provides the X server (DISPLAY)."""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

SCREEN = (1280, 1024)


def write_settings(folder, template, changes):
    """A copy of the QRS.dat `template` with the named items replaced."""
    lines = []
    for line in open(template, encoding="utf-8").read().splitlines():
        m = re.match(r'^"([^"]*:)",', line)
        if m and m.group(1) in changes:
            line = '"%s",%s' % (m.group(1), changes[m.group(1)])
        lines.append(line)
    with open(os.path.join(folder, "QRS.dat"), "w", encoding="utf-8") as f:
        f.write("\r\n".join(lines) + "\r\n")


def make_launcher(work, name, program, picture, template, changes):
    """A folder holding `start` (a copy of the program) and its settings."""
    top = os.path.join(work, name)
    settings = os.path.join(top, "start content")
    os.makedirs(settings, exist_ok=True)
    shutil.copy(program, os.path.join(top, "start"))
    shutil.copy(picture, os.path.join(settings, "splash.jpg"))
    # The file the demo opens: the launcher looks for it at start.
    shutil.copy(os.path.join(os.path.dirname(os.path.dirname(template)), "readme.txt"), top)
    write_settings(settings, template, changes)
    return [os.path.join(top, "start")]


def run_probe(cmd):
    try:
        return subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(cmd, 1, "", "the probe gave no answer within 60 s")


def probe(args, out, command, extra):
    cmd = [os.path.join(out, "probe")] + extra + ["--"] + command
    r = run_probe(cmd)
    if r.returncode != 0:
        # Once in a long while a connection is refused; one more try.
        print("retrying after: " + r.stderr.strip(), file=sys.stderr)
        time.sleep(0.5)
        r = run_probe(cmd)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(command), r.stderr.strip()))
    return r.stdout.split()


def main():
    p = argparse.ArgumentParser()
    for name in ("top", "out", "work", "program"):
        p.add_argument("--" + name, required=True)
    p.add_argument("--rounds", type=int, default=15)
    p.add_argument("--cpu-runs", type=int, default=3)
    p.add_argument("--compare", help="another splashlaunch build, run on the same settings")
    p.add_argument("--only", help="run only the programs whose names match this regex")
    a = p.parse_args()

    out, work = a.out, a.work
    pic = os.path.join(out, "splash.jpg")
    big = os.path.join(out, "big.jpg")
    demo_dat = os.path.join(a.top, "examples", "demo", "start content", "QRS.dat")
    cx, cy = (SCREEN[0] - 400) // 2, (SCREEN[1] - 300) // 2
    minimal = os.path.join(out, "minimal_splash")

    # name: (command, picture rectangle in the window or None for all of it)
    programs = {}
    programs["bare X window (floor)"] = (
        [os.path.join(out, "bare_window"), str(cx), str(cy), "400", "300"], None)
    programs["minimal Xlib+libjpeg"] = ([minimal, pic, str(cx), str(cy)], None)
    programs["minimal, 6000x4000"] = ([minimal, big, str(cx), str(cy), "400", "300"], None)
    bars = "0,0,400,300"
    no_bars = {"show_text_bar:": "#FALSE#", "show_progress_bar:": "#FALSE#", "duration:": 8}
    # name: (folder, picture, settings changed from the demo's, picture rectangle)
    launchers = {
        "splashlaunch demo": ("demo", pic, {}, bars),
        "splashlaunch picture": ("picture", pic, no_bars, None),
        "splashlaunch 2-line text+bar": ("full", pic, {
            "text_bar_lines:": 2, "duration:": 8,
            "text_bar_caption:": '"Aurora Photo Studio 3 is getting your workspace ready: '
                                 'brushes, palettes and the last session you worked on"'}, bars),
        # A caption in a font the face asked for lacks: fontconfig's
        # fallback (a CJK font) draws it.
        "splashlaunch fallback-font text": ("fallback", pic, {
            "duration:": 8,
            "text_bar_caption:": '"Aurora Photo Studio 3\uff1a\u6b63\u5728\u52a0\u8f7d\uff0c'
                                 '\u8bf7\u7a0d\u5019"'}, bars),
        # Shaped, joined and right to left, in a fallback font too.
        "splashlaunch Arabic text": ("arabic", pic, {
            "duration:": 8,
            "text_bar_caption:": '"\u062c\u0627\u0631\u064d \u062a\u062d\u0645\u064a\u0644 '
                                 '\u0627\u0644\u0627\u0633\u062a\u0648\u062f\u064a\u0648'
                                 '\u060c \u064a\u0631\u062c\u0649 \u0627\u0644\u0627\u0646'
                                 '\u062a\u0638\u0627\u0631"'}, bars),
        "splashlaunch 6000x4000": ("big", big, no_bars, None),
    }
    builds = [("", a.program)] + ([(" [compare]", a.compare)] if a.compare else [])
    for suffix, program in builds:
        for name, (folder, picture, changes, rect) in launchers.items():
            programs[name + suffix] = (make_launcher(
                work, folder + suffix.strip(" []"), program, picture, demo_dat, changes), rect)
    if shutil.which("feh"):
        programs["feh --borderless"] = (
            ["feh", "--borderless", "-g", "400x300+%d+%d" % (cx, cy), pic], None)
    else:
        print("feh is not installed: left out")
    if shutil.which("java") and os.path.exists(os.path.join(out, "Splash.class")):
        programs["java -splash"] = (["java", "-splash:" + pic, "-cp", out, "Splash"], None)
    else:
        print("java or javac is not installed: java -splash left out")
    # The bundled example launches at 4 s; its CPU is measured on a copy that
    # waits longer, so that the 5 s are all waiting.
    cpu_only = {"splashlaunch demo" + suffix: make_launcher(
        work, "demo-cpu" + suffix.strip(" []"), program, pic, demo_dat, {"duration:": 8})
        for suffix, program in builds}
    if a.only:
        programs = {n: v for n, v in programs.items() if re.search(a.only, n)}
        cpu_only = {n: v for n, v in cpu_only.items() if n in programs}

    refs = {}
    jobs = [(n, c) for n, (c, _) in programs.items()] + [(n + " cpu", c) for n, c in cpu_only.items()]
    for name, cmd in jobs:
        refs[name] = os.path.join(work, re.sub(r"\W+", "_", name) + ".raw")
        # The first run also warms the file and font caches.
        probe(a, out, cmd, ["-o", refs[name], "-s", "700"])
        probe(a, out, cmd, ["-o", refs[name], "-s", "700"])

    names = list(programs)
    times = {n: [] for n in names}
    for r in range(a.rounds):
        order = names[r % len(names):] + names[:r % len(names)]
        for name in order:
            cmd, rect = programs[name]
            extra = ["-r", refs[name]] + (["-p", rect] if rect else [])
            times[name].append([float(v) for v in probe(a, out, cmd, extra)])
        print("round %d of %d done" % (r + 1, a.rounds), file=sys.stderr)

    cpu = {n: [] for n in names}
    for r in range(a.cpu_runs):
        for name in names:
            cmd, rect = programs[name]
            ref = refs[name]
            if name in cpu_only:
                cmd, ref = cpu_only[name], refs[name + " cpu"]
            extra = ["-r", ref, "-c", "5"] + (["-p", rect] if rect else [])
            cpu[name].append([float(v) for v in probe(a, out, cmd, extra)])

    def med(rows, i):
        return statistics.median(row[i] for row in rows) if rows else float("nan")

    print()
    print("medians of %d interleaved runs (CPU: %d runs of a 5 s splash)" % (a.rounds, a.cpu_runs))
    # Peak memory twice: up to the complete first frame, and over the whole
    # 5 s of the CPU runs (ticks, the progress bar and all).
    print("%-30s %7s %8s %9s %9s %9s %13s %10s" % (
        "program", "map ms", "picture", "complete", "peak MiB", "5 s peak", "wait CPU ms/s",
        "CPU 5 s ms"))
    for n in names:
        print("%-30s %7.1f %8.1f %9.1f %9.2f %9.2f %13.3f %10.1f" % (
            n, med(times[n], 0), med(times[n], 1), med(times[n], 2), med(times[n], 3) / 1024,
            med(cpu[n], 3) / 1024, med(cpu[n], 4), med(cpu[n], 5)))

    print()

    # Each ratio is given twice: of the medians, and the median of the
    # ratios within each round. The machine's load drifts during a run;
    # both programs of a round ran within a second of each other, so the
    # second holds steadier when it does.
    print("%-58s %7s %9s" % ("ratio", "medians", "by round"))

    def ratio(label, name, column, base_name, target=None):
        if name not in times or base_name not in times:
            return
        of_medians = med(times[name], column) / med(times[base_name], 1)
        by_round = statistics.median(
            row[column] / base[1] for row, base in zip(times[name], times[base_name]))
        text = "%-58s %7.2f %9.2f" % (label, of_medians, by_round)
        if target:
            text += "   (target %s)" % target
        print(text)

    captions = ("splashlaunch demo", "splashlaunch 2-line text+bar",
                "splashlaunch fallback-font text", "splashlaunch Arabic text")
    for suffix, _ in builds:
        for n in ("splashlaunch picture",) + captions:
            ratio(n + suffix + ": picture / minimal's picture", n + suffix, 1,
                  "minimal Xlib+libjpeg", "<= 1.3")
        ratio("splashlaunch 6000x4000" + suffix + ": picture / minimal 6000x4000's",
              "splashlaunch 6000x4000" + suffix, 1, "minimal, 6000x4000")
        for n in captions:
            ratio(n + suffix + ": complete frame / feh's picture", n + suffix, 2,
                  "feh --borderless", "< 1" if n in captions[:2] else "< 0.8")
        ratio("splashlaunch picture" + suffix + ": picture / feh's picture",
              "splashlaunch picture" + suffix, 1, "feh --borderless")
        ratio("splashlaunch demo" + suffix + ": complete frame / java -splash's picture",
              "splashlaunch demo" + suffix, 2, "java -splash")


if __name__ == "__main__":
    main()
