#!/usr/bin/env bash
# A configure of a build folder with the settings it has, as scripts/test
# makes at every run, gives the build no new step: the steps a build would
# take afterwards are among those it would have taken before (none on a tree
# just built, so a second scripts/test compiles nothing). And a step that a
# build took is not taken again by the next one.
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

# A step once taken is not taken again while nothing changed: a second build
# of an unchanged tree runs nothing. The steps that write the end-to-end
# tests' altered description folders (copies of api/ with a node left out)
# need nothing compiled: built once here, a dry run has none of them left.
described=$(ninja -C "$build" -t targets all | sed -nE 's|^(tests/e2e/api-[^/:]+/[A-Za-z]+\.xml): CUSTOM_COMMAND$|\1|p' | sort -u)
if [ -z "$described" ]; then
  echo "the build has no step that writes a description folder of the end-to-end tests"
  exit 1
fi
# shellcheck disable=SC2086 # one argument per output
ninja -C "$build" $described >"$work/build" 2>&1 || { cat "$work/build"; exit 1; }
# shellcheck disable=SC2086
again=$(ninja -C "$build" -n $described | sed -nE 's/^\[[0-9]+\/[0-9]+\] //p')
if [ -n "$again" ]; then
  echo "steps that a second build took again:"
  echo "$again"
  exit 1
fi
echo "a second build of the description folders took no step"
