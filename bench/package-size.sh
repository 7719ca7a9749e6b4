#!/usr/bin/env bash
# What `apt-get install ./vokabo_*.deb` adds to a bare Debian 12: a system
# holding exactly the packages of priority required and important, with what
# they depend on and recommend (what debootstrap installs). Measured without
# such a machine: apt resolves, against an empty package status, first those
# packages, then those packages and the package; the figures are the sums of
# Size and Installed-Size of what the second list adds.
#
# Usage: bench/package-size.sh vokabo_<version>_<arch>.deb [--no-install-recommends]
set -euo pipefail
deb=$(realpath "$1")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/status"
base=$(apt-cache dumpavail | awk '
    /^Package:/ { name = $2 }
    /^Priority: (required|important)$/ { print name }' | sort -u)
opts=(-s -o Dir::State::status="$work/status" -o Debug::NoLocking=1 "$@")
# shellcheck disable=SC2086
apt-get "${opts[@]}" install $base 2>/dev/null | awk '/^Inst /{print $2}' | sort >"$work/base"
# shellcheck disable=SC2086
apt-get "${opts[@]}" install $base "$deb" 2>/dev/null | awk '/^Inst /{print $2}' | sort >"$work/all"
comm -13 "$work/base" "$work/all" | grep -vx vokabo >"$work/added" || true
# shellcheck disable=SC2046
apt-cache show --no-all-versions $(cat "$work/added") | awk -v deb="$(stat -c %s "$deb")" \
    -v debinst="$(dpkg-deb -f "$deb" Installed-Size)" '
    /^Package:/ { n++ } /^Size:/ { s += $2 } /^Installed-Size:/ { i += $2 }
    END {
        printf "the package: %.1f MiB, %.1f MiB installed\n", deb / 1048576, debinst / 1024
        printf "added: %d packages, %.1f MiB to download, %.1f MiB installed\n", n, s / 1048576, i / 1024
    }'
