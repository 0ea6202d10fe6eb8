#!/usr/bin/env bash
# The parts scripts/test runs for its arguments (its function test_parts),
# over a table: the parts expected, then the arguments. A pattern is the
# word after its option, even when it looks like an option ("-E -L").
set -u
source "$1"

failures=0
while IFS='|' read -r expected arguments; do
  expected=$(echo $expected)
  read -r -a argv <<<"$arguments"
  got=$(test_parts "${argv[@]}")
  if [ "$got" != "$expected" ]; then
    echo "scripts/test${arguments}: expected \"$expected\", got \"$got\""
    failures=$((failures + 1))
  fi
done <<'TABLE'
headless display |
headless display | -j 2
headless display | --repeat until-pass:2
headless display | -E base
headless         | -LE x11
headless         | -E x11
headless         | --label-exclude x11
headless         | --exclude-regex ^e2e.x11$
headless         | -LE x11 -j 2
headless         | -L base
headless         | -R ^lua
headless         | --tests-regex ^e2e
headless         | -L base -LE x11
display          | -L x11
display          | --label-regex x11
display          | -R ^x11
display          | -j 2 -L x11
display          | -L x11 -E x11.1
headless display | -E -L
TABLE

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
