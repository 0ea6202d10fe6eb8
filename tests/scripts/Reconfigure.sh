#!/usr/bin/env bash
# A configure of a build folder with the settings it has, as scripts/test
# makes at every run, gives the build no new step: the steps a build would
# take afterwards are among those it would have taken before (none on a tree
# just built, so a second scripts/test compiles nothing).
#   Reconfigure.sh <source folder> <build folder>
set -euo pipefail
source="$1"
build="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The steps of a dry run, without their counters.
pending() { ninja -C "$build" -n | sed -nE '/Re-running CMake/d; s/^\[[0-9]+\/[0-9]+\] //p' | sort -u; }

pending >"$work/before"
cmake -S "$source" -B "$build" >"$work/configure" 2>&1 || { cat "$work/configure"; exit 1; }
pending >"$work/after"
added=$(comm -13 "$work/before" "$work/after")
if [ -n "$added" ]; then
  echo "steps that the configure gave the build:"
  echo "$added"
  exit 1
fi
echo "the configure gave the build no new step ($(wc -l <"$work/after") pending before and after)"
