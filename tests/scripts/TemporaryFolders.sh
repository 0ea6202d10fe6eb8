#!/usr/bin/env bash
# Tests make their folders under TMPDIR, never at a path of their own in
# /tmp (no test source spells one), and a test executable whose tests pass
# leaves TMPDIR as it found it: run here, with the package tests (which pack
# projects into folders of their own), under a TMPDIR of this test.
#   TemporaryFolders.sh <source folder> <test executable>
set -u
source="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/home"

status=0
spelt=$(grep -rnE --include='*.cpp' --include='*.h' '"/tmp(/|")' "$source/tests")
if [ -n "$spelt" ]; then
  echo "test sources that name a folder in /tmp instead of TMPDIR's:"
  echo "$spelt"
  status=1
fi

TMPDIR="$work/tmp" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" "$2" >"$work/out" 2>&1 || {
  echo "$2 failed:"
  tail -n 40 "$work/out"
  exit 1
}
left=$(cd "$work/tmp" && find . -mindepth 1 -maxdepth 2)
if [ -n "$left" ]; then
  echo "$2 passed and left in TMPDIR:"
  echo "$left"
  status=1
fi
if [ "$status" -eq 0 ]; then echo "no test names /tmp, and a passing run left TMPDIR empty"; fi
exit "$status"
