#!/bin/sh
# ImageListBlock.sh <output> <picture file>...: writes the block an image
# list's pictures are read from (GUI.RFImageList's one memory file): the
# count of pictures, then each file as a length-prefixed string, every
# number 32-bit little-endian.
set -eu
output=$1
shift
# The four bytes of a number, least significant first, as octal escapes.
int32() {
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}
{
  int32 $#
  for picture in "$@"; do
    int32 "$(wc -c <"$picture")"
    cat "$picture"
  done
} >"$output"
