# Sourced by the tests that run the README's commands as they are written.
# readme_block <README> <text>: the first indented code block of the README
# that contains the text, without its indent.
readme_block() {
  awk -v want="$2" '
    /^    / { block = block substr($0, 5) "\n"; next }
    {
      if (block != "" && index(block, want)) { printf "%s", block; found = 1; exit }
      block = ""
    }
    END { if (!found && block != "" && index(block, want)) printf "%s", block }
  ' "$1"
}

# readme_scratch: a scratch folder $work, removed at exit, holding the clone
# $work/clone (as $clone) and an empty HOME, $work/home.
readme_scratch() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  clone="$work/clone"
  mkdir -p "$clone" "$work/home"
}
