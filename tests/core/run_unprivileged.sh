#!/bin/sh
# Runs test programs again as the unprivileged user nobody (uid and gid 65534),
# when the tests run as root. Permission bits do not stop root, so the tests of
# read-only and unreadable files skip themselves as root; run this way they
# really run, and none of them may skip.
#
# Usage: run_unprivileged.sh DATA_DIR PROGRAM...
# The programs and DATA_DIR are copied into a fresh folder that nobody can
# read, with a temporary folder of its own, since the build folder and the
# checkout may lie where nobody cannot reach (/root).
# Exit codes: 0 passed, 1 failed, 77 skipped (not root, or no setpriv).
set -u

if [ "$(id -u)" != 0 ]; then
    echo "skipped: not running as root, so the permission tests ran in their own programs"
    exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "skipped: setpriv (util-linux) is not installed"
    exit 77
fi

data=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/vokabo-unprivileged-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# mktemp makes the folder 0700; nobody must be able to walk into it.
chmod 0755 "$work"
mkdir "$work/bin" "$work/tmp"
cp -R "$data" "$work/data"
chmod -R a+rX "$work/data"
chown 65534:65534 "$work/tmp"
chmod 0700 "$work/tmp"

failed=0
for program in "$@"; do
    name=$(basename "$program")
    cp "$program" "$work/bin/$name"
    chmod 0755 "$work/bin/$name"
    log="$work/$name.log"
    echo "=== $name as nobody"
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$work/tmp" TMPDIR="$work/tmp" LANG="${LANG:-C.UTF-8}" \
        VOKABO_TEST_DATA_DIR="$work/data" "$work/bin/$name" >"$log" 2>&1
    code=$?
    cat "$log"
    if [ "$code" != 0 ]; then
        echo "FAILED: $name exited with $code as nobody"
        failed=1
    elif grep -q '^\[  SKIPPED \]' "$log"; then
        echo "FAILED: $name skipped tests as nobody; they must run"
        failed=1
    fi
done
exit $failed
