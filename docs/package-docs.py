#!/usr/bin/env python3
"""Makes the README and the user guide as a package holds them.

    package-docs.py SOURCE_DIR OUT_DIR deb|zip [PANDOC]

The repository's README opens with the developers' commands and says how
to build and test; a package is read by users, who have neither the
sources nor those scripts. So the packaged copy starts at the first
level-1 heading and leaves out every block between the lines
"<!-- repository only -->" and "<!-- end repository only -->".

The packages also lay the files out flat (user-guide.md beside README.md,
the pictures in images/), so each local link is resolved against the
repository and pointed at the same file's place in the package. A link to
anything the package does not hold fails the build, naming the file and
the link.

deb: Markdown, as Debian ships documentation.
zip: HTML for Windows, converted with pandoc; links to .md become .html.
"""
import os
import posixpath
import re
import subprocess
import sys

DOCUMENTS = ["README.md", "docs/user-guide.md"]

# Where a file of the repository lies in each package.
PLACES = {
    "deb": {
        "README.md": "README.md",
        "docs/user-guide.md": "user-guide.md",
        "docs/images/": "images/",
        "LICENSE": "copyright",
    },
    "zip": {
        "README.md": "README.html",
        "docs/user-guide.md": "user-guide.html",
        "docs/images/": "images/",
        "LICENSE": "LICENSE.txt",
    },
}

BEGIN = "<!-- repository only -->"
END = "<!-- end repository only -->"
LINK = re.compile(r"(!?\[[^\]]*\]\()([^)\s]+)(\))")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


class Fault(Exception):
    pass


def place(places, source, target, line_number):
    """The package's name for `target`, a link written in `source`."""
    if SCHEME.match(target) or target.startswith("#"):
        return target
    path, hash_sign, fragment = target.partition("#")
    resolved = posixpath.normpath(posixpath.join(posixpath.dirname(source), path))
    for repo, packaged in places.items():
        if repo.endswith("/") and resolved.startswith(repo):
            return packaged + resolved[len(repo):] + hash_sign + fragment
        if resolved == repo:
            return packaged + hash_sign + fragment
    raise Fault('%s line %d: the link "%s" leads to %s, which the package does not hold'
                % (source, line_number, target, resolved))


def packaged_text(source_dir, source, places):
    with open(os.path.join(source_dir, source), encoding="utf-8") as f:
        lines = f.read().splitlines()
    out = []
    started = skipping = fenced = False
    for number, line in enumerate(lines, 1):
        if not started:
            if not line.startswith("# "):
                continue
            started = True
        stripped = line.strip()
        if stripped == BEGIN:
            if skipping:
                raise Fault("%s line %d: %s inside another" % (source, number, BEGIN))
            skipping = True
            continue
        if stripped == END:
            if not skipping:
                raise Fault("%s line %d: %s without its beginning" % (source, number, END))
            skipping = False
            continue
        if skipping:
            continue
        if stripped.startswith("```"):
            fenced = not fenced
        if not fenced:
            line = LINK.sub(lambda m: m.group(1) + place(places, source, m.group(2), number)
                            + m.group(3), line)
        out.append(line)
    if not started:
        raise Fault("%s: no level-1 heading to start the packaged copy at" % source)
    if skipping:
        raise Fault("%s: %s never ends" % (source, BEGIN))
    # Two blank lines where a block was left out read as one.
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(out).strip("\n")) + "\n"
    return text, out[0][2:].strip()


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in PLACES:
        sys.exit("usage: package-docs.py SOURCE_DIR OUT_DIR deb|zip [PANDOC]")
    source_dir, out_dir, kind = sys.argv[1:4]
    pandoc = sys.argv[4] if len(sys.argv) > 4 else "pandoc"
    places = PLACES[kind]
    os.makedirs(out_dir, exist_ok=True)
    try:
        for source in DOCUMENTS:
            text, title = packaged_text(source_dir, source, places)
            out = os.path.join(out_dir, places[source])
            if kind == "deb":
                with open(out, "w", encoding="utf-8") as f:
                    f.write(text)
                continue
            # gfm: GitHub's Markdown, whose heading anchors the links use.
            subprocess.run([pandoc, "--from=gfm", "--to=html5", "--standalone",
                            "--metadata=pagetitle:" + title, "--metadata=lang:en",
                            "--variable=mainfont:Segoe UI, Arial, sans-serif",
                            "--variable=fontsize:16px", "--output=" + out],
                           input=text.encode("utf-8"), check=True)
    except Fault as fault:
        sys.exit("package-docs.py: %s" % fault)
    except subprocess.CalledProcessError as e:
        sys.exit("package-docs.py: %s failed with exit status %d" % (pandoc, e.returncode))


if __name__ == "__main__":
    main()
