#!/usr/bin/env bash
# The README's walk-through ("Running a project of your own"), run as it is
# written: in a fresh clone (the repository's api/ and samples/, the built
# tav and tavpack where a Release build puts them) with a scratch HOME and
# no XDG_CONFIG_HOME. It packs samples/hello by hand, runs tav in the
# project's folder and finds the log file and the data root; then it runs
# the packed samples/widgets as the README shows, and the broken project of
# "Finding where a script failed", whose log must hold the lines the README
# shows (but their times).
#   ReadmeWalkthrough.sh <source folder> <tav> <tavpack> <the widgets sample's app.tav>
set -u
source="$1"
source "$source/tests/scripts/ReadmeBlock.sh"

readme_scratch
mkdir -p "$clone/build/release/src/app" "$clone/build/release/tools"
ln -s "$source/api" "$clone/api"
ln -s "$source/samples" "$clone/samples"
ln -s "$2" "$clone/build/release/src/app/tav"
ln -s "$3" "$clone/build/release/tools/tavpack"
mkdir -p "$clone/build/release/samples/widgets"
ln -s "$4" "$clone/build/release/samples/widgets/app.tav"

steps=$(readme_block "$source/README.md" "tools/tavpack api")
if [ -z "$steps" ]; then
  echo "README.md has no walk-through block with \"tools/tavpack api\""
  exit 1
fi
(cd "$clone" && env -u XDG_CONFIG_HOME -u DISPLAY HOME="$work/home" TZ=UTC bash -c "$steps") >"$work/out" 2>"$work/err"

# The widgets sample's block the same way (headless here: the window opens
# without a display).
widgets=$(readme_block "$source/README.md" "build/release/samples/widgets/app.tav")
if [ -z "$widgets" ]; then
  echo "README.md has no block that runs samples/widgets"
  exit 1
fi
(cd "$clone" && env -u XDG_CONFIG_HOME -u DISPLAY HOME="$work/home" TZ=UTC bash -c "$widgets") >>"$work/out" 2>>"$work/err"

# The broken project's block, then the log lines the README shows for it.
broken=$(readme_block "$source/README.md" "tav-broken/project.xml")
shown=$(readme_block "$source/README.md" "Lua error: attempt")
if [ -z "$broken" ] || [ -z "$shown" ]; then
  echo "README.md has no block that runs tav-broken, or none with the log lines it shows"
  exit 1
fi
(cd "$clone" && env -u XDG_CONFIG_HOME -u DISPLAY HOME="$work/home" TZ=UTC bash -c "$broken") >>"$work/out" 2>>"$work/err"

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}
expect_line() {
  grep -qF -- "$1" "$work/out" || fail "the walk-through printed no line with: $1"
}
expect_line "tav ended with exit code 0"
expect_line "App [Info] Hello from App.Start."
expect_line "Engine [Info] Finishing application with exit code: 0x0"
expect_line "logo.png"
expect_line "App [Info] The window Widgets opened with 5 names."
expect_line "App [Info] The window Widgets closed."
expect_line "tav ended with exit code 1"
while read -r _ line; do expect_line "$line"; done <<<"$shown"
project="$work/home/tav-hello"
logs=("$project"/Logs/App.*.log)
[ -f "${logs[0]}" ] || fail "no log file in $project/Logs"
[ -f "$project/config/App/settings.ini" ] || fail "no settings.ini in the data root $project/config/App"
[ ! -e "$work/home/.config" ] || fail "the run wrote into HOME's .config"
[ ! -s "$work/err" ] || fail "the walk-through wrote to standard error"
if [ "$failures" -ne 0 ]; then
  echo "--- the steps"
  echo "$steps"
  echo "$widgets"
  echo "$broken"
  echo "--- their output"
  cat "$work/out"
  echo "--- their errors"
  cat "$work/err"
  exit 1
fi
echo "the walk-through ran as written"
