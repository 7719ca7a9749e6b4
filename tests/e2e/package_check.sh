#!/bin/sh
# Runs the validators (scripts/check-package) on the newest vokabo_*.deb of
# the repository folder.
# Usage: package_check.sh SOURCE_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (no package, unless
# VOKABO_REQUIRE_PACKAGE=1 makes that a failure).
cd "$1" || exit 1
deb=$(ls -t vokabo_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
    echo "no vokabo_*.deb in $1: scripts/package makes it"
    [ "${VOKABO_REQUIRE_PACKAGE:-}" = 1 ] && exit 1
    exit 77
fi
exec scripts/check-package "$deb"
