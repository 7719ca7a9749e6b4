#!/bin/sh
# Makes tests/data/fsrs/reference-table.csv again from the reference scheduler
# (ts-fsrs 5.x from the npm registry), installed into a temporary folder for
# this run only. Neither the tests nor the program need node.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/make-table.mjs" "$work/"
cd "$work"
npm init -y >/dev/null
npm install --silent --no-audit --no-fund 'ts-fsrs@5' >/dev/null
version=$(node -p "JSON.parse(require('fs').readFileSync('node_modules/ts-fsrs/package.json')).version")
mkdir -p "$root/tests/data/fsrs"
{
  printf '# ts-fsrs %s, no fuzz, no short-term steps, maximum interval 36500\r\n' "$version"
  node make-table.mjs
} >"$root/tests/data/fsrs/reference-table.csv"
echo "wrote tests/data/fsrs/reference-table.csv from ts-fsrs $version"
