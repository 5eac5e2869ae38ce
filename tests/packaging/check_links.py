#!/usr/bin/env python3
"""Checks that every local link and picture of a package's documents
resolves inside the package.

    check_links.py ROOT DOCUMENT...

ROOT is the unpacked package; each DOCUMENT is a path under it, HTML or
Markdown. Markdown is converted with pandoc as GitHub reads it, so its
links and heading anchors are the ones a reader follows. A link resolves
when the file it names is in ROOT and, with a #fragment, that file has an
element of that id. Prints each fault and exits 1 when there is one.
"""
import html.parser
import os
import re
import subprocess
import sys
import urllib.parse

SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []
        self.ids = set()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if attrs.get("id"):
            self.ids.add(attrs["id"])
        if tag == "a" and attrs.get("name"):
            self.ids.add(attrs["name"])
        for name in ("href", "src"):
            if attrs.get(name) is not None and tag in ("a", "img", "link", "script"):
                self.links.append((tag, name, attrs[name]))


def read_page(path):
    if path.endswith(".md"):
        text = subprocess.run(["pandoc", "--from=gfm", "--to=html5", path],
                              capture_output=True, check=True).stdout.decode("utf-8")
    else:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    page = Page()
    page.feed(text)
    return page


def main():
    root = os.path.realpath(sys.argv[1])
    pages = {}

    def page_of(path):
        if path not in pages:
            pages[path] = read_page(path)
        return pages[path]

    faults = []
    checked = 0
    for document in sys.argv[2:]:
        path = os.path.join(root, document)
        for tag, attribute, target in page_of(path).links:
            if SCHEME.match(target):
                continue
            checked += 1
            where = "%s: <%s %s=\"%s\">" % (document, tag, attribute, target)
            name, _, fragment = target.partition("#")
            name = urllib.parse.unquote(name)
            linked = os.path.realpath(os.path.join(os.path.dirname(path), name)) if name else path
            if linked != root and not linked.startswith(root + os.sep):
                faults.append(where + " leads out of the package")
            elif not os.path.isfile(linked):
                faults.append(where + " names a file the package does not hold")
            elif fragment and re.search(r"\.(html|md)$", linked):
                if urllib.parse.unquote(fragment) not in page_of(linked).ids:
                    faults.append(where + " names an anchor %s does not have"
                                  % os.path.relpath(linked, root))
    for fault in faults:
        print("broken link: " + fault)
    print("  %d local links and pictures in %d documents, %d broken"
          % (checked, len(sys.argv) - 2, len(faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
