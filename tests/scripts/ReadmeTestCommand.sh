#!/usr/bin/env bash
# The README's direct test commands ("One case ... runs with the executable's
# own filter", and the x11 label's with its own display), run as written in
# a clone whose build/test holds stand-ins for tav_tests_base and
# tav_tests_x11, with HOME pointing at a watched folder and no
# XDG_CONFIG_HOME, as in a user's shell: they pass and leave nothing in HOME
# or in the temporary folder.
# The base stand-in runs the real tav_tests_base after writing a settings
# file where the data root lies, as many test cases do (not every case
# does): a command without the scratch folders would leave it in the
# watched HOME. The x11 stand-in writes the same file and looks for the
# socket of the display it is given at once, as a test's first X call
# does; the X server the commands start is the real Xvfb behind a wrapper
# that takes half a second to start it, as a loaded machine may: a command
# that goes on without waiting for its server finds none.
#   ReadmeTestCommand.sh <source folder> <tav_tests_base>
set -u
source="$1"
source "$source/tests/scripts/ReadmeBlock.sh"

readme_scratch
base="$clone/build/test/tests/base/tav_tests_base"
x11="$clone/build/test/tests/platform/x11/tav_tests_x11"
mkdir -p "$(dirname "$base")" "$(dirname "$x11")" "$work/tmp"
settings='config=${XDG_CONFIG_HOME:-$HOME/.config}
mkdir -p "$config/App" && touch "$config/App/settings.ini"'
printf '#!/usr/bin/env bash\n%s\nexec "%s" "$@"\n' "$settings" "$2" >"$base"
printf '#!/usr/bin/env bash\n%s\n%s\n' "$settings" 'display=${DISPLAY#:}
[ -n "$display" ] && [ -S "/tmp/.X11-unix/X${display%%.*}" ]' >"$x11"
real_xvfb=$(command -v Xvfb) || { echo "no Xvfb (scripts/install-deps installs it)"; exit 1; }
mkdir -p "$work/bin"
printf '#!/usr/bin/env bash\nsleep 0.5\nexec "%s" "$@"\n' "$real_xvfb" >"$work/bin/Xvfb"
chmod +x "$base" "$x11" "$work/bin/Xvfb"

# The scratch folder that mktemp makes goes under this test's own folder.
# The commands run in a process group of their own, which is ended after
# them: an X server that failed commands left running goes with it.
run() {
  (cd "$clone" && exec env -u XDG_CONFIG_HOME -u DISPLAY HOME="$work/home" TMPDIR="$work/tmp" PATH="$work/bin:$PATH" \
    setsid bash -e -c "$1") >"$work/out" 2>&1 &
  local group=$! code=0
  wait "$group" || code=$?
  kill -- "-$group" 2>/dev/null
  return "$code"
}

failures=0
for want in "tav_tests_base --gtest_filter=" "tav_tests_x11 --gtest_filter="; do
  commands=$(readme_block "$source/README.md" "$want")
  if [ -z "$commands" ]; then
    echo "README.md has no block with \"$want\""
    exit 1
  fi
  status=0
  run "$commands" || status=$?
  left=$(cd "$work/home" && find . -mindepth 1)
  scratch=$(cd "$work/tmp" && find . -mindepth 1)
  if [ "$status" -ne 0 ] || [ -n "$left" ] || [ -n "$scratch" ]; then
    echo "--- the commands (exit code $status)"
    echo "$commands"
    echo "--- what they left in HOME"
    echo "$left"
    echo "--- what they left in the temporary folder"
    echo "$scratch"
    echo "--- their output"
    tail -n 40 "$work/out"
    failures=$((failures + 1))
  fi
  rm -rf "$work/home" "$work/tmp"
  mkdir -p "$work/home" "$work/tmp"
done
[ "$failures" -eq 0 ] || exit 1
echo "the commands passed and left HOME and the temporary folder as they were"
