#!/usr/bin/env bash
# scripts/run-sample's runs of the samples (its function run_samples) with
# stand-ins for the Release build's tav and tavshot, without a display, so
# that the widgets and game samples run on its private Xvfb: it exits 0 when
# both screenshots are written, and otherwise fails, saying which one is
# missing and why.
#   RunSample.sh <scripts/run-sample>
set -u
script="$1"
work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT
cd "$work"
source "$script"
build=build
unset DISPLAY

mkdir -p build/src/app build/tools
for name in hello widgets game net sound; do mkdir -p "build/samples/$name"; done
# tav: the widgets and game samples log the line their screenshot waits for,
# unless SILENT names the sample.
cat >build/src/app/tav <<'TAV'
#!/usr/bin/env bash
name=$(basename "$PWD")
mkdir -p Logs
case "$name" in
  widgets) line=" App [Info] Tour: selected Grüße." ;;
  game) line=" App [Info] Game: the coin collected at (" ;;
  *) line=" App [Info] The $name sample ran." ;;
esac
if [ "${SILENT:-}" != "$name" ]; then echo "2024-06-02 19:10:44$line" >>Logs/run.log; fi
TAV
# tavshot: writes a PNG's signature, or fails when UNSHOT names the file.
cat >build/tools/tavshot <<'SHOT'
#!/usr/bin/env bash
if [ "${UNSHOT:-}" = "$(basename "$1")" ]; then exit 1; fi
printf '\x89PNG\r\n' >"$1"
SHOT
chmod +x build/src/app/tav build/tools/tavshot

failures=0
# expect <status> <environment> <text the output holds>...
expect() {
  local expected=$1 environment=$2
  shift 2
  local out status=0
  out=$(env $environment bash -c 'source "$1"; build=build; run_samples' sh "$script" 2>&1) || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "with \"$environment\": exit status $status, expected $expected; output:"
    echo "$out"
    failures=$((failures + 1))
  fi
  local text
  for text in "$@"; do
    if ! grep -qF -- "$text" <<<"$out"; then
      echo "with \"$environment\": the output lacks \"$text\"; output:"
      echo "$out"
      failures=$((failures + 1))
    fi
  done
  if [ "$expected" -eq 0 ] && grep -qF "missing" <<<"$out"; then
    echo "with \"$environment\": a screenshot is said to be missing; output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

expect 0 "" "The screenshot of the widgets sample: $work/build/samples/widgets.png" \
  "The screenshot of the game sample: $work/build/samples/game.png"
# The game sample never logs its line; tavshot fails on the widgets sample.
expect 1 "SILENT=game UNSHOT=widgets.png" \
  "The screenshot of the widgets sample is missing: tavshot did not write it." \
  "The screenshot of the game sample is missing: its log never held \" App [Info] Game: the coin collected at (\"." \
  "Missing screenshots:" "build/samples/widgets.png (the widgets sample: tavshot did not write it)" \
  "build/samples/game.png (the game sample: its log never held"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "scripts/run-sample: screenshots written or said missing"
