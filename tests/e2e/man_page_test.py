#!/usr/bin/env python3
"""Checks that the manual page keeps every path and file name whole: rendered
by groff for terminals from 20 to 100 columns wide, each one it names (a
word holding "/" or a name with an extension, as the page shows at a width
where nothing needs breaking) stands on one line, never hyphenated or split
at a line end.

Usage: man_page_test.py PAGE   (vokabo.1.in or a made vokabo.1)
Exit codes: 0 passed, 1 failed, 77 skipped (no groff). Standard library only.
"""

import re
import shutil
import subprocess
import sys

SKIP = 77


def render(page, width):
    out = subprocess.run(
        ["groff", "-k", "-man", "-Tutf8", f"-rLL={width}n", "-P-cbou", "-Wbreak", page],
        capture_output=True, text=True, check=True, timeout=60)
    return out.stdout


def paths(text):
    """The paths and file names of a rendered page, in order."""
    found = []
    for word in text.split():
        word = word.strip("(),;:").rstrip(".")
        if "/" in word or re.fullmatch(r"[\w*$~]+\.[A-Za-z]+", word):
            found.append(word)
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 1
    page = sys.argv[1]
    if not shutil.which("groff"):
        print("groff is not installed")
        return SKIP
    wanted = paths(render(page, 1000))
    if len(wanted) < 5:
        print(f"only {len(wanted)} paths found at full width: {wanted}")
        return 1
    failures = []
    for width in range(20, 101):
        text = render(page, width)
        got = paths(text)
        if got != wanted:
            missing = [p for p in wanted if p not in got]
            pieces = [p for p in got if p not in wanted]
            failures.append(f"{width} columns: not whole {missing}, pieces {pieces}")
    if failures:
        print(f"wanted every line to keep these whole: {wanted}")
        print("\n".join(failures[:5]))
        if len(failures) > 5:
            print(f"... and {len(failures) - 5} widths more")
        return 1
    print(f"{len(wanted)} paths whole at widths 20 to 100")
    return 0


if __name__ == "__main__":
    sys.exit(main())
