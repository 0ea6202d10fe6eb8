#!/usr/bin/env bash
# The README's direct test command ("One case ... runs with the executable's
# own filter"), run as written in a clone whose build/test holds the built
# tav_tests_base, with HOME pointing at a watched folder and no
# XDG_CONFIG_HOME, as in a user's shell: it passes and leaves nothing there.
# The executable there first writes a settings file where the data root
# lies, as many test cases do (not every case does): a command without the
# scratch folders would leave it in the watched HOME.
#   ReadmeTestCommand.sh <source folder> <tav_tests_base>
set -u
source="$1"
source "$source/tests/scripts/ReadmeBlock.sh"

readme_scratch
mkdir -p "$clone/build/test/tests/base" "$work/tmp"
cat >"$clone/build/test/tests/base/tav_tests_base" <<EOF
#!/usr/bin/env bash
config=\${XDG_CONFIG_HOME:-\$HOME/.config}
mkdir -p "\$config/App" && touch "\$config/App/settings.ini"
exec "$2" "\$@"
EOF
chmod +x "$clone/build/test/tests/base/tav_tests_base"

commands=$(readme_block "$source/README.md" "tav_tests_base --gtest_filter=")
if [ -z "$commands" ]; then
  echo "README.md has no block with \"tav_tests_base --gtest_filter=\""
  exit 1
fi
# The scratch folder that mktemp makes goes under this test's own folder.
run() {
  (cd "$clone" && env -u XDG_CONFIG_HOME HOME="$work/home" TMPDIR="$work/tmp" bash -e -c "$1") >"$work/out" 2>&1
}

status=0
run "$commands" || status=$?
left=$(cd "$work/home" && find . -mindepth 1)
if [ "$status" -ne 0 ] || [ -n "$left" ]; then
  echo "--- the commands (exit code $status)"
  echo "$commands"
  echo "--- what they left in HOME"
  echo "$left"
  echo "--- their output"
  tail -n 40 "$work/out"
  exit 1
fi
echo "the commands passed and left HOME as it was"
