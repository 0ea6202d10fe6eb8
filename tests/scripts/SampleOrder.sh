#!/usr/bin/env bash
# samples/README.md describes the samples in the order scripts/run-sample
# runs them, so that its output and the README read alike.
#   SampleOrder.sh <source folder>
set -euo pipefail
source="$1"
run=$(sed -nE 's/^[[:space:]]*(run_sample|show_sample) ([a-z]+).*/\2/p' "$source/scripts/run-sample" | tr '\n' ' ')
described=$(sed -nE 's/^The sample `samples\/([a-z]+)`.*/\1/p' "$source/samples/README.md" | tr '\n' ' ')
if [ -z "$run" ] || [ "$run" != "$described" ]; then
  echo "scripts/run-sample runs: $run"
  echo "samples/README.md describes: $described"
  exit 1
fi
echo "samples/README.md describes the samples in the order they run: $run"
