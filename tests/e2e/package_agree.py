#!/usr/bin/env python3
"""Checks that every part of the Debian package names the same version and
release, and the same Japanese name: the package's Version, the newest entry
of its changelog (changelog.gz, or changelog.Debian.gz when the version has a
Debian revision), the manual page's heading, the metainfo's newest release,
the text of the program's version dialog ("Version 1.00" for 1.0), and the
menu entry's and the metainfo's Japanese names.

Usage: package_agree.py DEB
       package_agree.py --package-dir DIR   (the newest vokabo_*.deb there)
Exit codes: 0 passed, 1 failed, 77 skipped (no package in DIR, unless
VOKABO_REQUIRE_PACKAGE=1 makes that a failure). Standard library only.
"""

import glob
import gzip
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SKIP = 77
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def newest_entry(changelog):
    """The version and the ISO date of a Debian changelog's newest entry."""
    heading = re.search(r"^vokabo \(([^) ]+)\) ", changelog, re.M)
    first = re.search(r"^ -- .*$", changelog, re.M)
    trailer = first and re.search(r">  \w{3}, +(\d+) (\w{3}) (\d{4}) ", first.group(0))
    if not heading or not trailer:
        raise ValueError("the changelog's newest entry has no heading or no trailer")
    day, month, year = trailer.groups()
    return heading.group(1), f"{year}-{MONTHS.index(month) + 1:02d}-{int(day):02d}"


def about_version(version):
    """The version dialog's form of a version: the minor number in two digits."""
    parts = version.split(".")
    text = f"{parts[0]}.{int(parts[1]):02d}"
    return text + "".join("." + p for p in parts[2:])


def desktop_name_ja(text):
    names = re.findall(r"^Name\[ja\]=(.*)$", text, re.M)
    return names[0] if len(names) == 1 else None


def check(deb):
    problems = []
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True, timeout=120)
        version = subprocess.run(["dpkg-deb", "-f", deb, "Version"], check=True,
                                 capture_output=True, text=True).stdout.strip()
        upstream, _, revision = version.rpartition("-") if "-" in version else (version, "", "")
        doc = os.path.join(root, "usr/share/doc/vokabo")
        want = "changelog.Debian.gz" if revision else "changelog.gz"
        other = "changelog.gz" if revision else "changelog.Debian.gz"
        if os.path.exists(os.path.join(doc, other)):
            problems.append(f"version {version}: /usr/share/doc/vokabo/{other} should be {want}")
        if not os.path.exists(os.path.join(doc, want)):
            problems.append(f"version {version}: no /usr/share/doc/vokabo/{want}")
            return version, None, problems
        with gzip.open(os.path.join(doc, want), "rt", encoding="utf-8") as f:
            entry_version, date = newest_entry(f.read())
        if entry_version != version:
            problems.append(f"the changelog's newest entry is {entry_version}, the package {version}")

        with gzip.open(os.path.join(root, "usr/share/man/man1/vokabo.1.gz"), "rt",
                       encoding="utf-8") as f:
            th = re.search(r'^\.TH VOKABO 1 "([^"]*)" "([^"]*)"', f.read(), re.M)
        if not th or th.groups() != (date, f"Vokabo {upstream}"):
            problems.append(f"the manual page's heading says {th.groups() if th else None}, "
                            f"wanted {(date, 'Vokabo ' + upstream)}")

        metainfo = ET.parse(os.path.join(root, "usr/share/metainfo/vokabo.metainfo.xml"))
        release = metainfo.find("releases/release")
        got = (release.get("version"), release.get("date")) if release is not None else None
        if got != (upstream, date):
            problems.append(f"the metainfo's newest release is {got}, wanted {(upstream, date)}")

        # The dialog's text is a UTF-16 literal in the program.
        with open(os.path.join(root, "usr/bin/vokabo"), "rb") as f:
            program = f.read()
        shown = re.findall(rb"V\0e\0r\0s\0i\0o\0n\0 \0((?:[0-9.]\0)+)", program)
        shown = sorted({s.decode("utf-16-le") for s in shown})
        if shown != [about_version(upstream)]:
            problems.append(f"the version dialog says Version {shown}, "
                            f"wanted {about_version(upstream)}")

        with open(os.path.join(root, "usr/share/applications/vokabo.desktop"),
                  encoding="utf-8") as f:
            menu = desktop_name_ja(f.read())
        names = [n.text for n in metainfo.findall("name") if n.get(XML_LANG) == "ja"]
        if menu is None or names != [menu]:
            problems.append(f"Japanese names differ: the menu entry's {menu!r}, "
                            f"the metainfo's {names}")
    return version, date, problems


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--package-dir":
        debs = sorted(glob.glob(os.path.join(args[1], "vokabo_*.deb")), key=os.path.getmtime)
        if not debs:
            print(f"no vokabo_*.deb in {args[1]}: scripts/package makes it")
            return 1 if os.environ.get("VOKABO_REQUIRE_PACKAGE") == "1" else SKIP
        deb = debs[-1]
    elif len(args) == 1:
        deb = args[0]
    else:
        print(__doc__)
        return 1
    version, date, problems = check(deb)
    for p in problems:
        print(f"{os.path.basename(deb)}: {p}")
    if problems:
        return 1
    print(f"{os.path.basename(deb)}: version {version} of {date} everywhere, one Japanese name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
